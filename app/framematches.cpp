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
    listBox->showall();
    session_->allshown();
}
