// The pane beside the list: the selected variable's name, type, whole value
// and where it was defined, with links to the variable a reference took its
// value from and to the defining line in the editor.
#pragma once

#include "valueview.h"

#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DetailsPane : public wxPanel {
public:
    struct Actions {
        std::function<wxString(std::size_t entry)> valuetext;  // the value as the Data box renders it
        std::function<void(const std::string& name)> select;   // selects the variable so named (the engine's bytes)
        std::function<void()> openineditor;
        std::function<wxString(std::size_t entry)> changetext;   // what the last reload changed of it, or nothing
        std::function<wxString(std::size_t entry)> warningtext;  // the warnings of its statement, or nothing
    };

    DetailsPane(wxWindow* parent, Actions actions);

    // Shows store entry i, or that nothing is selected. Reads the store: the
    // window's thread only, and never while a file opens.
    void show(std::optional<std::size_t> entry);

    // The narrowest the pane may be: its labels beside a short value (a type
    // such as "BOOLEAN (2)", ten digits) or the link to the editor, and the
    // margins.
    int neededwidth() const;

    wxTextCtrl* name() const { return name_; }
    wxTextCtrl* type() const { return type_; }
    const ValueView& value() const { return *value_; }
    wxStaticText* origin() const { return origin_; }
    wxStaticText* folder() const { return folder_; }
    wxHyperlinkCtrl* reference() const { return reference_; }
    wxHyperlinkCtrl* editorlink() const { return editor_; }
    wxStaticText* nothing() const { return nothing_; }
    const ValueView& change() const { return *change_; }
    const ValueView& warning() const { return *warning_; }

private:
    void fitorigin();
    void fitwarning();

    Actions actions_;
    wxString originpath_;  // where the shown variable was defined; empty when unknown
    std::uint32_t originline_ = 0;
    std::vector<wxStaticText*> labels_;
    wxStaticText* nothing_;
    wxWindow* fields_;
    wxTextCtrl* name_;
    wxTextCtrl* type_;
    std::unique_ptr<ValueView> value_;
    wxStaticText* origin_;
    wxStaticText* folder_;
    wxHyperlinkCtrl* reference_;
    wxHyperlinkCtrl* editor_;
    std::unique_ptr<ValueView> change_;
    std::unique_ptr<ValueView> warning_;
    std::string referenced_;  // the name the shown value was taken from
};
