/*
 * Holds the typed text and derives the entries from it on demand: entries() and choose() both go
 * through current(), so an index means the same row in both while the text, tabs and state stay
 * unchanged. The outcome of a choice leaves as a signal.
 */
#include "ui/shell/gotocontroller.h"

GotoController::GotoController(QObject* parent) : QObject(parent) {}

void GotoController::setText(const QString& text) {
    // Writing back the same text emits nothing, which stops a two-way binding from looping.
    if (text == m_text)
        return;
    m_text = text;
    emit changed();
}

std::vector<GotoEntry> GotoController::current() const {
    return gotoEntries(m_text, m_tabs, m_state ? m_state->tableCount() : 9);
}

QStringList GotoController::entries() const {
    QStringList labels;
    for (const GotoEntry& e : current())
        labels << e.label;
    return labels;
}

bool GotoController::choose(int index) {
    const std::vector<GotoEntry> list = current();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return false;
    const GotoEntry& e = list[static_cast<std::size_t>(index)];
    switch (e.action) {
    case GotoEntry::Action::Tab:
        emit tabChosen(e.tabIndex);
        break;
    case GotoEntry::Action::Table:
        emit placeChosen(e.table);
        break;
    case GotoEntry::Action::NewOrder:
        if (!m_state)
            break;
        if (const std::optional<qint64> place = m_state->newOrderId(e.kind))
            emit placeChosen(*place);
        else
            emit refused(m_state->tokensRefusal(e.kind).value_or(QString()));
        break;
    }
    return true;
}
