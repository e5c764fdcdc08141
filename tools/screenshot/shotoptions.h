#pragma once

#include <QSize>
#include <QStringList>
#include <QVariantMap>
#include <variant>

// What to render and where, read from the command line of kelvora_screenshot.
struct ShotOptions {
    QString folder;         // data folder holding (or to hold) tarvik_pos.db
    QString out;            // PNG file to write
    QSize size{1280, 800};  // window size
    QString pin;            // sign in with this PIN first; empty: stay at the first screen
    QString screen;         // lock, tabs, goto, help, board, receipt, place:<id>, screen:<File.qml>
    int tab = 0;            // tab number to select, from 1; 0: the tab a sign-in starts on
    QVariantMap properties; // initial properties of a screen:<File.qml>, as texts
};

// The options, or a message saying what is wrong with them. `arguments` starts with the program
// name, as QCoreApplication::arguments() does.
std::variant<ShotOptions, QString> readShotOptions(const QStringList& arguments);

// The usage lines, for --help and after an error.
QString shotUsage();
