#include "detailspane.h"

#include "filenames.h"
#include "messages.h"
#include "narrowtext.h"
#include "quorlscript.h"
#include "scriptrun.h"

#include <wx/filename.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

// A field that reads like a label but can be selected and copied from, and
// that a screen reader reads after its label.
wxTextCtrl* field(wxWindow* parent, const wxString& name)
{
    auto* text = new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxBORDER_NONE,
                                wxDefaultValidator, name);
    text->SetBackgroundColour(parent->GetBackgroundColour());
    return text;
}

}  // namespace

DetailsPane::DetailsPane(wxWindow* parent, Actions actions) : wxPanel(parent, wxID_ANY), actions_(std::move(actions))
{
    SetName("detailsPane");
    auto* column = new wxBoxSizer(wxVERTICAL);
    nothing_ = new wxStaticText(this, wxID_ANY, messages::noselection());
    column->Add(nothing_, 0, wxALL, 8);

    auto* fields = new wxPanel(this);
    fields_ = fields;
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1, 1);
    grid->AddGrowableRow(2, 1);
    const auto label = [this, fields, grid](const wxString& text) {
        labels_.push_back(new wxStaticText(fields, wxID_ANY, text));
        grid->Add(labels_.back(), 0, wxALIGN_TOP);
    };
    label(messages::namelabel());
    name_ = field(fields, "name");
    grid->Add(name_, 1, wxEXPAND);
    label(messages::typelabel());
    type_ = field(fields, "type");
    grid->Add(type_, 1, wxEXPAND);
    label(messages::valuelabel());
    value_ = std::make_unique<ValueView>(fields, "value");
    grid->Add(value_->window(), 1, wxEXPAND);
    label(messages::definedlabel());
    auto* where = new wxBoxSizer(wxVERTICAL);
    // As narrow as the pane needs: the file's name and line, then its
    // folder, each shortened in its middle when it does not fit (fitorigin).
    origin_ = new wxStaticText(fields, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                               wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE, "origin");
    origin_->SetMinSize(wxSize(origin_->GetTextExtent("m, line 1").x, -1));
    where->Add(origin_, 0, wxEXPAND);
    folder_ = new wxStaticText(fields, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                               wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE, "folder");
    folder_->SetMinSize(wxSize(origin_->GetTextExtent("m").x, -1));
    where->Add(folder_, 0, wxEXPAND);
    reference_ = new wxHyperlinkCtrl(fields, wxID_ANY, "-", "", wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE,
                                     "reference");
    where->Add(reference_, 0, wxTOP, 4);
    editor_ = new wxHyperlinkCtrl(fields, wxID_ANY, messages::openineditor(), "", wxDefaultPosition, wxDefaultSize,
                                  wxHL_DEFAULT_STYLE, "openInEditor");
    where->Add(editor_, 0, wxTOP, 4);
    grid->Add(where, 1, wxEXPAND);
    grid->AddSpacer(0);
    // Wrapped to the pane: it holds a value.
    change_ = std::make_unique<ValueView>(fields, "change");
    grid->Add(change_->window(), 1, wxEXPAND);
    grid->AddSpacer(0);
    // Wrapped too, as tall as its text (up to half the pane; the value takes
    // the rest): it quotes the statement.
    warning_ = std::make_unique<ValueView>(fields, "warning");
    grid->Add(warning_->window(), 1, wxEXPAND);
    fields->SetSizer(grid);
    column->Add(fields, 1, wxEXPAND | wxALL, 8);
    SetSizer(column);

    reference_->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) {
        if (actions_.select)
            actions_.select(referenced_);
    });
    // Its width changes the warning's wrapped height, once the sizer has laid
    // the pane out.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { fitwarning(); });
    });
    editor_->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) {
        if (actions_.openineditor)
            actions_.openineditor();
    });
    show(std::nullopt);
}

int DetailsPane::neededwidth() const
{
    int labels = 0;
    for (const wxStaticText* label : labels_)
        labels = std::max(labels, label->GetBestSize().x);
    // The link to the editor cannot be cut: it is as wide as its words.
    const int value = std::max(
        {name_->GetTextExtent("BOOLEAN (2)").x, name_->GetTextExtent("0000000000").x, editor_->GetBestSize().x});
    // The column's margins, the grid's gap, and the field's own padding; or
    // the words that say nothing is selected.
    return std::max(8 + labels + 6 + value + 8 + 8, 8 + nothing_->GetBestSize().x + 8);
}

// "Defined in" says the file's name and the line first, then the folder:
// what does not fit is cut in its middle, so the line stays in sight. The
// tooltip shows the whole path.
void DetailsPane::fitorigin()
{
    const wxFileName file(originpath_);
    const wxString name =
        originpath_.empty() ? messages::definedunknown() : messages::definedat(file.GetFullName(), originline_);
    const wxString folder = originpath_.empty() ? wxString() : shownname(file.GetPath());
    if (origin_->GetLabelText() != name)
        origin_->SetLabelText(name);
    if (folder_->GetLabelText() != folder)
        folder_->SetLabelText(folder);
    folder_->Show(!folder.empty());
    const wxString whole = originpath_.empty() ? name : messages::definedat(originpath_, originline_);
    origin_->SetToolTip(whole);
    folder_->SetToolTip(whole);
}

void DetailsPane::show(std::optional<std::size_t> entry)
{
    const VariableStack& store = *quorlscript::stack();
    const bool shown = entry && *entry < store.names.size();
    nothing_->Show(!shown);
    fields_->Show(shown);
    if (shown) {
        name_->ChangeValue(fromnarrow(store.names[*entry]));
        const std::int32_t type = store.types[*entry];
        type_->ChangeValue(wxString::Format("%s (%d)", typetext(type), type));
        value_->settext(messages::beginningof(actions_.valuetext ? actions_.valuetext(*entry) : wxString()));
        const VariableOrigin origin = quorlscript::origin(*entry);
        const bool known = !origin.source.empty();
        originpath_ = known ? wxString::FromUTF8(origin.source.data(), origin.source.size()) : wxString();
        originline_ = origin.line;
        fitorigin();
        editor_->Show(known);
        referenced_ = std::string(origin.reference);
        reference_->SetLabelText(messages::fromreference(fromnarrow(referenced_)));
        reference_->Show(!origin.reference.empty());
        const wxString change = actions_.changetext ? actions_.changetext(*entry) : wxString();
        change_->settext(change);
        change_->window()->Show(!change.empty());
        const wxString warning = actions_.warningtext ? actions_.warningtext(*entry) : wxString();
        warning_->settext(warning);
        warning_->window()->Show(!warning.empty());
    }
    Layout();
    fitwarning();
}

void DetailsPane::fitwarning()
{
    if (warning_->window()->IsShown() && warning_->fitheight(GetClientSize().y / 2))
        Layout();
}
