// The program's version, as the build names it: what gravity --version, gravity-batch --version
// and the About box show.
#pragma once

// "0.1.0": the project's version of this build.
const char* ProgramVersion();
