/*
 * Shows a table of changes whose contents come from three callables given by the caller, asked by
 * row and column. The list asks its model for a cell, the model asks the dialog, and the dialog
 * joins the text and type it gets from the callables. Selecting a row sends the same texts, uncut,
 * to the two fields below. The button and a row's activation both go through one check, which
 * stores the row before the dialog ends, so the caller reads the choice after a wxID_OK.
 */
#include "changesdialog.h"

#include "messages.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <utility>

// Rows made as they show: a reload may change a million values. The list is
// GTK's own tree view, which a screen reader reads cell by cell.
class ChangesDialog::Model : public wxDataViewVirtualListModel {
public:
    // The count is fixed here for the dialog's life. Only the reference is stored, as the dialog
    // is still being constructed at this point.
    Model(std::size_t rows, const ChangesDialog& dialog)
        : wxDataViewVirtualListModel(static_cast<unsigned>(rows)), dialog_(dialog)
    {
    }

    unsigned GetColumnCount() const override { return columns; }
    // Each column is plain text, which is what the text renderers take; a value's type is
    // therefore part of the cell's text.
    wxString GetColumnType(unsigned) const override { return "string"; }

    void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override
    {
        value = dialog_.cell(row, static_cast<Column>(column));
    }

    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

private:
    const ChangesDialog& dialog_;
};

ChangesDialog::ChangesDialog(wxWindow* parent, std::size_t rows, Text text, Type type, Defined defined)
    : wxDialog(parent, wxID_ANY, messages::changescaption(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      text_(std::move(text)),
      type_(std::move(type)),
      defined_(std::move(defined)),
      list_(new wxDataViewCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(640, 300), wxDV_SINGLE | wxDV_HORIZ_RULES,
                               wxDefaultValidator, "changes")),
      model_(new Model(rows, *this))
{
#ifdef __WXGTK__
    // A screen reader announces it as a dialog, which GTK says only of its own.
    atk_object_set_role(gtk_widget_get_accessible(m_widget), ATK_ROLE_DIALOG);
#endif
    // The list takes a reference of its own. The one from new stays with the dialog until its
    // destructor. The callables are already set, so cells can be asked for from here on.
    list_->AssociateModel(model_);
    const auto column = [this](const wxString& title, Column index, int width) {
        wxDataViewColumn* added =
            list_->AppendTextColumn(title, index, wxDATAVIEW_CELL_INERT, width, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
        added->GetRenderer()->EnableEllipsize(wxELLIPSIZE_END);
    };
    column(_("Name"), name, 160);
    column(_("Change"), change, 90);
    column(_("Before"), before, 180);
    column(_("After"), after, 180);

    // Two columns with gaps of 6 down and 8 across. Only the values' column widens, and both rows
    // share the added height equally.
    auto* whole = new wxFlexGridSizer(2, 6, 8);
    whole->AddGrowableCol(1, 1);
    whole->AddGrowableRow(0, 1);
    whole->AddGrowableRow(1, 1);
    // Made in the order a screen reader reads them: each label before its value.
    whole->Add(new wxStaticText(this, wxID_ANY, messages::beforelabel()), 0, wxALIGN_TOP);
    before_ = std::make_unique<ValueView>(this, "before");
    whole->Add(before_->window(), 1, wxEXPAND);
    whole->Add(new wxStaticText(this, wxID_ANY, messages::afterlabel()), 0, wxALIGN_TOP);
    after_ = std::make_unique<ValueView>(this, "after");
    whole->Add(after_->window(), 1, wxEXPAND);

    auto* choose = new wxButton(this, wxID_OK, _("&Select"));
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(choose);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Close")));
    buttons->Realize();
    auto* layout = new wxBoxSizer(wxVERTICAL);
    // Spare height is split three to one: of 100 extra pixels the list gets 75 and the fields 25.
    layout->Add(list_, 3, wxEXPAND | wxALL, 10);
    layout->Add(whole, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    layout->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(layout);

    // Asked again whenever the toolkit updates its controls, so the button follows the selection
    // without being told. The sign is tested before the cast, as -1 would become a huge row.
    choose->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        const long row = selected();
        event.Enable(row >= 0 && defined_(static_cast<std::size_t>(row)));
    });
    // The event is not skipped, so the default handling of wxID_OK does not run and a refused row
    // leaves the dialog open.
    choose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (pick(selected()))
            EndModal(wxID_OK);
    });
    list_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& event) {
        if (event.GetItem().IsOk() && pick(static_cast<long>(model_->GetRow(event.GetItem()))))
            EndModal(wxID_OK);
    });
    list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { showwhole(); });
    // Must follow the making of both fields, which select fills. An empty list has no row 0 to
    // select.
    if (rows > 0)
        select(0);
    list_->SetFocus();
}

ChangesDialog::~ChangesDialog()
{
    // The model reads this dialog: it goes with the list, first.
    list_->AssociateModel(nullptr);
    // Gives up the dialog's own reference; the model is counted and must not be deleted directly.
    model_->DecRef();
}

std::size_t ChangesDialog::rows() const
{
    return model_->GetCount();
}

wxString ChangesDialog::cell(std::size_t row, Column column) const
{
    // A cell holds one line: the fields below the list show the value whole.
    return withtype(messages::inaline(text_(row, column)), row, column);
}

wxString ChangesDialog::withtype(const wxString& value, std::size_t row, Column column) const
{
    // A value "5" of type "number" becomes "5, number"; a cell without a type, such as a name,
    // stays as it is.
    const wxString type = type_(row, column);
    return type.empty() ? value : value + ", " + type;
}

long ChangesDialog::selected() const
{
    const wxDataViewItem item = list_->GetSelection();
    return item.IsOk() ? static_cast<long>(model_->GetRow(item)) : -1;
}

// The row must be below rows(); it is not checked here. The fields are filled directly, without
// relying on the list to report a selection made by code.
void ChangesDialog::select(std::size_t row)
{
    const wxDataViewItem item = model_->GetItem(static_cast<unsigned>(row));
    list_->Select(item);
    list_->SetCurrentItem(item);
    list_->EnsureVisible(item);
    showwhole();
}

void ChangesDialog::showwhole()
{
    // With nothing selected both fields are emptied, so no earlier row's values linger.
    const long row = selected();
    const auto whole = [this, row](Column column) {
        return row >= 0 ? withtype(text_(static_cast<std::size_t>(row), column), static_cast<std::size_t>(row), column)
                        : wxString();
    };
    before_->settext(whole(before));
    after_->settext(whole(after));
}

bool ChangesDialog::pick(long row)
{
    // The range is tested before the callable is asked: with three rows, -1 and 3 are refused
    // without reaching it. A refusal leaves any earlier choice untouched, and ending the dialog is
    // left to the caller.
    if (row < 0 || static_cast<std::size_t>(row) >= rows() || !defined_(static_cast<std::size_t>(row)))
        return false;
    chosen_ = static_cast<std::size_t>(row);
    return true;
}
