/*
 * Adds empty pages to a tab control and turns places measured from the control's corner into page
 * coordinates.
 */
#include "widgets/TabPages.h"

#include "widgets/Twips.h"

#include <QTabBar>
#include <QTabWidget>

namespace cartolux {

QWidget* AddTabPage(QTabWidget* tabs, const QString& caption) {
    auto* page = new QWidget(tabs);
    tabs->addTab(page, caption);
    return page;
}

QRect TabPlace(const QTabWidget* tabs, int left, int top, int width, int height) {
    // With a strip 30 pixels high, a place 50 pixels down the control is 20 down its page.
    const int pageTop = tabs->tabBar()->sizeHint().height();
    return TwipsRect(tabs, left, top, width, height).translated(0, -pageTop);
}

} // namespace cartolux
