// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The locale every Qt test program runs in, whatever the machine's own: en_US.UTF-8, or the one
// NIGHTGLOW_TEST_LOCALE names (the locale table runs a second time in German). Qt reads it once,
// when the application object is made, so it is pinned before that; the tests then expect the
// literal texts of that locale.
#pragma once

#include <QByteArray>

#include <clocale>
#include <cstdio>
#include <cstring>

// False, after saying why, when the system lacks the locale. Listing the tests needs none.
inline bool PinTestLocale(int argc, char** argv)
{
    QByteArray name = qgetenv("NIGHTGLOW_TEST_LOCALE");
    if (name.isEmpty())
        name = "en_US.UTF-8";
    qputenv("LC_ALL", name);
    qunsetenv("LANGUAGE");
    if (std::setlocale(LC_ALL, "") != nullptr)
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    std::fprintf(stderr,
                 "The tests expect the texts of the locale %s, which this system lacks "
                 "(on Debian: apt-get install locales-all).\n",
                 name.constData());
    return false;
}
