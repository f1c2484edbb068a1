// The "Define Vo" and "Define do" dialogs.
#include "shell_fixture.hpp"
