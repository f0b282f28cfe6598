// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per user and settings folder: who is first, the request to come forward, and
// the names that must fit a socket path.
#include "TSingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Runs a later start's request on its own thread while this one answers, as two processes would.
bool ActivateFromAnotherStart(const TSingleInstance& later, int timeoutMs, const QByteArray& token = QByteArray())
{
    std::atomic<int> result{-1};
    std::thread start([&] { result = later.ActivateRunning(token, timeoutMs) ? 1 : 0; });
    QElapsedTimer clock;
    clock.start();
    while (result < 0 && clock.elapsed() < timeoutMs + 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    start.join();
    return result == 1;
}

} // namespace

TEST(SingleInstance, FirstStartClaimsSameFolderAsksDifferentFolderRuns)
{
    QTemporaryDir runtime;
    QTemporaryDir folderA;
    QTemporaryDir folderB;
    ASSERT_TRUE(runtime.isValid() && folderA.isValid() && folderB.isValid());

    TSingleInstance first(TSingleInstance::UserFolderKey(folderA.path()), runtime.path());
    ASSERT_TRUE(first.Claim());
    int activations = 0;
    first.SetOnActivate([&](const QByteArray&) { ++activations; });

    TSingleInstance second(TSingleInstance::UserFolderKey(folderA.path()), runtime.path());
    EXPECT_FALSE(second.Claim()) << "the same folder runs once";
    EXPECT_TRUE(ActivateFromAnotherStart(second, 3000));
    EXPECT_EQ(activations, 1);

    // The same folder by another spelling of its path.
    const QString roundabout = folderA.path() + QStringLiteral("/../") + QFileInfo(folderA.path()).fileName();
    TSingleInstance third(TSingleInstance::UserFolderKey(roundabout), runtime.path());
    EXPECT_FALSE(third.Claim()) << "a folder is known by its canonical path";

    TSingleInstance other(TSingleInstance::UserFolderKey(folderB.path()), runtime.path());
    EXPECT_TRUE(other.Claim()) << "another folder has its own settings and its own copy";
}

TEST(SingleInstance, RequestBeforeTheWindowExistsIsKept)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    TSingleInstance first("key", runtime.path());
    ASSERT_TRUE(first.Claim());
    TSingleInstance second("key", runtime.path());
    ASSERT_FALSE(second.Claim());
    EXPECT_TRUE(ActivateFromAnotherStart(second, 3000));
    int activations = 0;
    first.SetOnActivate([&](const QByteArray&) { ++activations; });
    EXPECT_EQ(activations, 1) << "a request that came during start-up is answered once the window is there";
}

TEST(SingleInstance, EndedCopyFreesTheFolderAndNoAnswerIsFalse)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    {
        TSingleInstance first("key", runtime.path());
        ASSERT_TRUE(first.Claim());
    }
    TSingleInstance next("key", runtime.path());
    EXPECT_TRUE(next.Claim()) << "the lock goes with the copy that held it";

    TSingleInstance nobody("another key", runtime.path());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(nobody.ActivateRunning(QByteArray(), 300)) << "no copy listens";
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(SingleInstance, NamesFitASocketPath)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString deep = runtime.path() + QStringLiteral("/") + QString(120, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QByteArray longKey = TSingleInstance::UserFolderKey(QString(4000, QLatin1Char('f')));
    for (const QString& folder : {runtime.path(), deep}) {
        TSingleInstance instance(longKey, folder);
        EXPECT_LE(instance.SocketPath().toLocal8Bit().size(), 100) << folder.toStdString();
        EXPECT_TRUE(instance.Claim()) << folder.toStdString();
        TSingleInstance second(longKey, folder);
        EXPECT_FALSE(second.Claim());
        EXPECT_TRUE(ActivateFromAnotherStart(second, 3000)) << folder.toStdString();
    }
}

TEST(SingleInstance, TheStartsTokenReachesTheRunningCopyOnlyWhenPlain)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    TSingleInstance first("key", runtime.path());
    ASSERT_TRUE(first.Claim());
    QList<QByteArray> got;
    first.SetOnActivate([&](const QByteArray& token) { got << token; });
    TSingleInstance later("key", runtime.path());
    ASSERT_FALSE(later.Claim());
    const struct {
        const char* what;
        QByteArray sent, handed;
    } cases[] = {
        {"none", "", ""},
        {"a Wayland token", "e1d3c0de-1234_kwin-0", "e1d3c0de-1234_kwin-0"},
        {"an X11 startup id", "nightglow-17-host-xdotool-0_TIME123", "nightglow-17-host-xdotool-0_TIME123"},
        {"255 bytes", QByteArray(255, 'x'), QByteArray(255, 'x')},
        {"256 bytes", QByteArray(256, 'x'), ""},
        {"a space", "two words", ""},
        {"a line end", "one\nactivate two", ""},
        {"a byte above ASCII", "caf\xc3\xa9", ""},
    };
    for (const auto& c : cases) {
        got.clear();
        EXPECT_TRUE(ActivateFromAnotherStart(later, 3000, c.sent)) << c.what;
        ASSERT_EQ(got.size(), 1) << c.what << ": one request, one activation";
        EXPECT_EQ(got.first(), c.handed) << c.what;
    }
}
