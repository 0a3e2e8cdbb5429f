#include "changesdialog.h"

#include "messages.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <utility>

namespace {

// Rows made as they show: a reload may change a million values.
class ChangesList : public wxListCtrl {
public:
    ChangesList(wxWindow* parent, std::size_t rows, ChangesDialog::Text text)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(640, 320),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL, wxDefaultValidator, "changes"),
          text_(std::move(text))
    {
        AppendColumn(_("Name"), wxLIST_FORMAT_LEFT, 160);
        AppendColumn(_("Change"), wxLIST_FORMAT_LEFT, 90);
        AppendColumn(_("Before"), wxLIST_FORMAT_LEFT, 180);
        AppendColumn(_("After"), wxLIST_FORMAT_LEFT, 180);
        SetItemCount(static_cast<long>(rows));
    }

    wxString OnGetItemText(long item, long column) const override
    {
        return text_(static_cast<std::size_t>(item), static_cast<ChangesDialog::Column>(column));
    }

private:
    ChangesDialog::Text text_;
};

}  // namespace

ChangesDialog::ChangesDialog(wxWindow* parent, std::size_t rows, Text text, Defined defined)
    : wxDialog(parent, wxID_ANY, messages::changescaption(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      list_(new ChangesList(this, rows, std::move(text))),
      defined_(std::move(defined))
{
    auto* select = new wxButton(this, wxID_OK, _("&Select"));
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(select);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Close")));
    buttons->Realize();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(list_, 1, wxEXPAND | wxALL, 10);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);

    const auto selectedrow = [this] { return list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); };
    select->Bind(wxEVT_UPDATE_UI, [this, selectedrow](wxUpdateUIEvent& event) {
        const long row = selectedrow();
        event.Enable(row >= 0 && defined_(static_cast<std::size_t>(row)));
    });
    select->Bind(wxEVT_BUTTON, [this, selectedrow](wxCommandEvent&) {
        if (pick(selectedrow()))
            EndModal(wxID_OK);
    });
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) {
        if (pick(event.GetIndex()))
            EndModal(wxID_OK);
    });
    if (rows > 0)
        list_->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list_->SetFocus();
}

bool ChangesDialog::pick(long row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= static_cast<std::size_t>(list_->GetItemCount()) ||
        !defined_(static_cast<std::size_t>(row)))
        return false;
    chosen_ = static_cast<std::size_t>(row);
    return true;
}
