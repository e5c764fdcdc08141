#pragma once

#include <QObject>
#include <QTimer>

class AppState;

// A counter linked to the cloud that is not the main device asks the relay which device is:
// while another one is, it follows that one as a client; when none is, it holds its own orders.
class OtherMainCheck : public QObject {
public:
    static constexpr int everyMs = 20'000;

    explicit OtherMainCheck(AppState& state, QObject* parent = nullptr);

    // Checks at once, then every 20 seconds.
    void start();
    // An answer that does not come changes nothing: the device stays as it is.
    void check();

private:
    AppState& m_state;
    QTimer m_timer;
};
