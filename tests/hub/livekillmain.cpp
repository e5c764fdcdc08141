// A main device and nothing else, for the test that kills it again and again: it opens the
// store of the data folder it is given, pushes, applies the phones' commands and runs until it
// is killed, or kills itself at one of the points of applying a command, with the percentage
// it is given.
#include "cloud/networkclient.h"
#include "hub/livehub.h"
#include "printing/nospooler.h"
#include "printing/printjobs.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <QGuiApplication>
#include <QRandomGenerator>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: livekillmain DATA_FOLDER CRASH_PERCENT\n");
        return 2;
    }
    const int crashPercent = std::atoi(argv[2]);
    CommandRunner::crashPoint = [crashPercent](const char*) {
        if (QRandomGenerator::global()->bounded(100) < crashPercent)
            ::raise(SIGKILL);
    };
    SystemClock clock;
    std::unique_ptr<Db> db = Db::open(QString::fromLocal8Bit(argv[1]), clock);
    AppState state(*db, clock);
    NetworkCloudClient cloud;
    state.setCloudClient(&cloud);
    state.load();
    const Printers printers(std::make_shared<NoSpooler>(), systemBluetooth(),
                            std::chrono::milliseconds(1000));
    PrintJobs jobs(state, printers);
    LiveHub live(state, jobs);
    state.setLiveDevices(&live);
    state.startBackground();
    return QGuiApplication::exec();
}
