// The viewer: the application object and its one main window.
#pragma once

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listbox.h>

class quorlview : public wxApp {
public:
    bool OnInit() override;
};

// Command and window IDs.
enum {
    ID_EXIT = 1,
    ID_OPEN = 2,
    ID_CLOSE = 3,
    ID_LISTBOX = 4,
    ID_DATATYPES = 5,
    ID_ABOUT = 6,
    ID_STATUSBAR = 0,
};

class MainFrame : public wxFrame {
public:
    MainFrame();

    wxListBox* listBox;  // owned by its panel

    void OnOpen(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);
    void OnDatatypes(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
};
