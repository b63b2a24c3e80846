// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a test reaches into the database's thread; the program leaves it
// as it is. The deadlines stay the program's (database_deadlines.h): a test
// makes time pass faster for the thread's waits, so that a database lost,
// stopped or overdue after seconds is seen in milliseconds, holds a job as a
// server that answers nothing would, and looks at what is on the disk when
// a job is handed over.
#include <functional>
#include <string>

namespace yelk::production {

struct DatabaseSeam {
  // Every deadline and pause of the thread's waits passes this many times
  // faster than the program's.
  unsigned speed = 1;
  // Called on the thread that hands a job over, as it does, with the job's
  // name.
  std::function<void(const std::string& what)> handedOver;
  // Called on the database's thread as each job starts, with the job's name
  // ("storing a result"); the job's time runs while it is in here, and what
  // it throws is the job's error.
  std::function<void(const std::string& what)> beforeJob;
};

}  // namespace yelk::production
