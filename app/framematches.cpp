// The find bar's "Show only matches": what the list shows, and the status
// line's count.
#include "quorlview.h"

#include "findbar.h"
#include "matchfilter.h"
#include "messages.h"
#include "storegate.h"
#include "variablelist.h"

bool MainFrame::matching() const
{
    return filter_->running();
}

void MainFrame::showmatches()
{
    if (gate_->opening())
        return;  // the open asks again once its names are listed
    const ShownNames shown = findBar->shown();
    if (shown.onlymatches) {
        filter_->start(shown.sought, shown.options);
        return;
    }
    filter_->stop();
    reselect_.reset();
    listBox->showall();
    if (!countstatus_.empty() && GetStatusBar()->GetStatusText(0) == countstatus_)
        SetStatusText(statusbeforecount_, 0);
    countstatus_.clear();
}

// The count goes before what the status line said, unless that was the count
// itself.
void MainFrame::matchesshown()
{
    const wxString status = GetStatusBar()->GetStatusText(0);
    if (countstatus_.empty() || status != countstatus_)
        statusbeforecount_ = status;
    countstatus_ = messages::shownof(listBox->rowcount(), listBox->listed(), statusbeforecount_);
    SetStatusText(countstatus_, 0);
    if (reselect_) {
        selectname(*reselect_);
        reselect_.reset();
    }
}
