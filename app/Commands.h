#pragma once
// The executable's commands besides playing: a read-only look at the preferences store, setting one key of
// it, and the content check. Each returns the exit status (see Usage).
#include <ostream>

#include "app/Options.h"

namespace hh {

// Prints every stored key. Opens the store read-only: it makes no folder, moves nothing aside, creates no
// store and no side file; a data directory or store that is missing or cannot be used is one line, and 1.
int RunPrefsCommand(const Options& options, std::ostream& out);
// Stores one key (checked like a scenario's set-pref when the options were parsed) and prints it as the dump
// does; 1 when the store cannot be used or the key could not be written.
int RunPrefsSetCommand(const Options& options, std::ostream& out);
// Every scene, template and settings file of the content; 1 when there are problems.
int RunCheckContentCommand(const Options& options, std::ostream& out);

}  // namespace hh
