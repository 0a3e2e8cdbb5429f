// Who may touch the engine's store, and when.
//
// The store (quorlscript::variables) belongs to the window's thread, with one
// exception: an open of a big file lends it to a thread of its own (opening.h).
// From just before that thread starts until it has been joined, that thread
// alone reads and writes the store, while the window's thread goes on handling
// events so that the window repaints, shows the progress dialog and can be
// closed. The store comes back to the window's thread when the thread has been
// joined; the open then lists the names, and only then is the window's own.
//
// StoreGate keeps the window's thread out for the whole open, in one place:
// - An event filter drops every input event (commands, menu items, keys,
//   clicks, the list's and the find bar's notifications) meant for the window,
//   its menus or anything in it, while an open is under way; File > Exit
//   passes, and closing the window is not an input event.
// - The same switch greys out every menu item but Exit, and the windows that
//   were handed to it: the list, whose type-to-find GTK runs without an event.
// - What does not arrive as input asks the gate: a drop (opening() refuses
//   it), GTK's type-to-find (it finds nothing meanwhile) and the file watch's
//   reload (busy() puts it off until the open and any box of the window have
//   ended).
// - What reads the store without being asked by an event is told when the
//   store is lent and when it is back: the list's model, which GTK asks for
//   rows whenever it draws (an exposure, a resize) or a screen reader reads.
//   It answers from what it kept when the store was lent.
#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/window.h>

#include <functional>
#include <utility>
#include <vector>

class wxMenuItem;

class StoreGate : public wxEventFilter {
public:
    // Guards the store for window, whose File > Exit has the ID exitid.
    StoreGate(wxWindow* window, int exitid);
    ~StoreGate() override;
    StoreGate(const StoreGate&) = delete;
    StoreGate& operator=(const StoreGate&) = delete;

    // A window greyed out while an open is under way.
    void shut(wxWindow* window) { shut_.push_back(window); }
    // Told true just before the store is lent to an open, false once it is
    // back (before the open lists what it read).
    void lendstoreto(std::function<void(bool lent)> told) { told_.push_back(std::move(told)); }

    // Held by an open for its whole length: from before its thread starts
    // until its names are listed.
    class Opening {
    public:
        explicit Opening(StoreGate& gate);
        ~Opening();
        Opening(const Opening&) = delete;
        Opening& operator=(const Opening&) = delete;

    private:
        StoreGate& gate_;
        std::vector<std::pair<wxMenuItem*, bool>> items_;  // and whether each was enabled
    };

    // Held while the window shows a modal box, dialog or menu.
    class Box {
    public:
        explicit Box(StoreGate& gate) : gate_(gate) { ++gate_.boxes_; }
        ~Box() { --gate_.boxes_; }
        Box(const Box&) = delete;
        Box& operator=(const Box&) = delete;

    private:
        StoreGate& gate_;
    };

    // An open is under way: the store is not the window's.
    bool opening() const { return opening_; }
    // An open is under way or a box is up: what would change the list waits.
    bool busy() const { return opening_ || boxes_ > 0; }

    int FilterEvent(wxEvent& event) override;

private:
    bool meantforwindow(const wxEvent& event) const;

    wxWindow* window_;
    int exitid_;
    std::vector<wxWindow*> shut_;
    std::vector<std::function<void(bool lent)>> told_;
    bool opening_ = false;
    int boxes_ = 0;
};
