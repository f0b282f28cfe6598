// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as "mfpref.ini": the window reads them at start-up (offscreen), runs the start-up
// steps that use the lines and the second start-up phase, then saves. The saved file must read
// back as exactly the lines the window held, with every line ended by CR LF.
#include "Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmapCache>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifdef NIGHTGLOW_FUZZ_WINDOW
#include "TMessageBox.h"
#include "TTimer.h"
#include "nightglow3Unit.h"
#endif

namespace {

QTemporaryDir* workDir = nullptr;

[[noreturn]] void Fault(const char* what)
{
    std::fprintf(stderr, "fuzz_settings: %s\n", what);
    std::abort();
}

void WriteSettingsFile(const uint8_t* data, size_t size)
{
    QFile file(QString::fromLatin1(TMainSettings::DefaultFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fault("cannot write the input file");
    if (file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        Fault("short write of the input file");
}

QByteArray ReadSettingsFile()
{
    QFile file(QString::fromLatin1(TMainSettings::DefaultFileName));
    if (!file.open(QIODevice::ReadOnly))
        Fault("the saved file cannot be opened");
    return file.readAll();
}

// What every save must give: the held lines, each followed by CR LF, and nothing else.
void CheckSaved(const QList<QByteArray>& held)
{
    QByteArray expected;
    for (const QByteArray& line : held) {
        if (line.contains('\r') || line.contains('\n'))
            Fault("a held line contains a line end");
        expected += line + "\r\n";
    }
    if (ReadSettingsFile() != expected)
        Fault("the saved bytes are not the held lines with CR LF");
    TMainSettings back;
    if (!back.Load())
        Fault("the saved file does not load");
    if (back.Lines() != held)
        Fault("the saved file reads back as other lines");
}

#ifdef NIGHTGLOW_FUZZ_WINDOW
class TRecorder : public TMessageSink {
public:
    void ShowMessage(const QString& text) override { Texts.append(text); }
    QStringList Texts;
};

// Notes the first input that drew each distinct start-up message, in the file named by
// NIGHTGLOW_FUZZ_NOTES (the runs of a parallel fuzzing session share it), else on stderr.
void NoteMessage(const QString& text, const uint8_t* data, size_t size)
{
    static QStringList seen;
    if (seen.contains(text))
        return;
    seen.append(text);
    const QByteArray input = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).toPercentEncoding();
    const QByteArray note = "start-up message \"" + text.toUtf8() + "\" first drawn by: " + input + "\n";
    const QString notes = qEnvironmentVariable("NIGHTGLOW_FUZZ_NOTES");
    QFile file(notes);
    if (!notes.isEmpty() && file.open(QIODevice::Append))
        file.write(note);
    else
        std::fputs(note.constData(), stderr);
}

void RunWindow(const uint8_t* data, size_t size)
{
    TRecorder messages;
    {
        TForm1 form(&messages); // FormCreate reads the file and applies its lines
        form.Timer4Timer();     // the second start-up phase, one second later
        // Let the animation arrive, as its timer would.
        for (int step = 0; step < 40 && form.Timer1->Enabled(); ++step)
            form.Timer1Timer();
        if (form.Timer1->Enabled())
            Fault("the picture animation did not arrive in 40 steps");
        // The file is always there and readable, so the loading message is a fault. Other messages
        // (a date the lines make impossible) are the window's answer to odd lines: noted once each.
        for (const QString& text : messages.Texts) {
            if (text == QLatin1String("An error occurred while loading preferences"))
                Fault("a readable file was reported as unreadable");
            NoteMessage(text, data, size);
        }
        messages.Texts.clear();
        const QList<QByteArray> held = form.Memospara.Lines();
        if (held.size() < TMainSettings::LineCount)
            Fault("the window holds fewer than twelve lines");
        form.ButtonSparaClick();
        if (messages.Texts != QStringList{QStringLiteral("Settings saved")})
            Fault("Save did not report exactly \"Settings saved\"");
        CheckSaved(held);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
#else
void RunStore()
{
    TMainSettings settings;
    const bool loaded = settings.Load();
    if (!loaded)
        Fault("a readable file did not load");
    const QList<QByteArray> held = settings.Lines();
    if (held.size() < TMainSettings::LineCount)
        Fault("the store holds fewer than twelve lines");
    if (!settings.Save())
        Fault("Save failed in a writable folder");
    CheckSaved(held);
}
#endif

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char name[] = "fuzz_settings";
    static char* qtArgv[] = {name, nullptr};
    new QApplication(qtArgc, qtArgv); // lives as long as the process
    // Room for every picture of the window, so that each new window finds them decoded already.
    QPixmapCache::setCacheLimit(128 * 1024);
    workDir = new QTemporaryDir;
    if (!workDir->isValid() || !QDir::setCurrent(workDir->path()))
        Fault("no temporary folder to work in");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteSettingsFile(data, size);
#ifdef NIGHTGLOW_FUZZ_WINDOW
    RunWindow(data, size);
#else
    RunStore();
#endif
    return 0;
}
