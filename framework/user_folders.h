// The user's folders as the desktop's conventions name them (XDG base directories and user
// directories): where a first save goes, where the program keeps its state.
#pragma once

#include <string>

// The value of the environment variable when it is an absolute path; "" otherwise.
std::string AbsoluteEnvFolder(const char* variable);

// The documents folder, as `xdg-user-dir DOCUMENTS` answers: XDG_DOCUMENTS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when that is unset or not absolute), else of the
// environment, else $HOME; a folder named there that does not exist gives $HOME too. "" when
// HOME is not an absolute path either.
std::string UserDocumentsFolder();

// $XDG_STATE_HOME, or $HOME/.local/state when it is unset or not absolute; "" when HOME is not
// an absolute path either.
std::string UserStateFolder();
