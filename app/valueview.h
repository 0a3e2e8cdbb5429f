// A value as it is, whole: wrapped to the pane's width, scrolled when it is
// taller, selectable and copyable, read by a screen reader as its text. On
// GTK a label in a scrolled window: a text view would break a long word with
// hyphens that are not in the value.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

class ValueView {
public:
    ValueView(wxWindow* parent, const wxString& name);

    void settext(const wxString& text);
    wxString text() const;
    // Asks for the height its text takes wrapped at its width, at least three
    // lines' and at most most pixels (taller, it scrolls); true when that
    // changed what it asks for.
    bool fitheight(int most);
    // What the sizer places.
    wxWindow* window() const { return window_; }

private:
    wxWindow* window_;
    void* label_ = nullptr;  // the GTK label inside window_
};

#ifdef __WXGTK__
// A label that wraps never adds characters: where Pango breaks a word, it
// puts no hyphen there.
void withouthyphens(void* gtklabel);

// Message boxes break a word too long for a line instead of growing wider
// than the screen, without hyphens. Once per process.
void wrapmessageboxes();
#endif
