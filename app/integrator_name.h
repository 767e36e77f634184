// The names of the integration methods as the window shows them (status line, energy plot).
#pragma once

// The name of an integrator as the status line shows it ("Euler", "Heun", ...); defined with
// the frame's status line in view/gravity_window_frame.cpp.
const char* IntegratorName(int method);
