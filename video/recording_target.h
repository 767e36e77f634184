// What a recording writes, and the checks made before anything is written: the kind of output
// a name asks for, the frame sizes and rates each kind takes, the target's own rules and the
// temporary name a recording is written under until it is finished.
#pragma once

#include <string>

enum class RecordingKind {
    None,      // a name that asks for no kind this program writes
    H264,      // an .mp4 file, H.264 video
    VP9,       // a .webm file, VP9 video
    PngFrames, // a folder of numbered PNG pictures
};

inline constexpr int MOST_FRAME_WIDTH = 7680;  // px
inline constexpr int MOST_FRAME_HEIGHT = 4320; // px
inline constexpr int FEWEST_FPS = 1;           // frames a second of a recording
inline constexpr int MOST_FPS = 240;
inline constexpr int DEFAULT_FPS = 30;

// The video kind a file name asks for by its extension: ".mp4" H.264, ".webm" VP9 (in any
// case); None for any other name.
RecordingKind VideoKindOfName(const std::string& path);

// "H.264", "VP9", "PNG frames".
const char* RecordingKindName(RecordingKind kind);

// What is wrong with a frame size for a kind, "" when nothing: 1 to 7680 px wide, 1 to 4320
// px high, and even both ways for H.264 (its 4:2:0 pictures are made of 2 x 2 blocks).
std::string FrameSizeProblem(RecordingKind kind, int width, int height);

// What is wrong with a frame rate, "" when nothing: a whole number from 1 to 240.
std::string FpsProblem(int fps);

// What keeps `path` from being written as a recording of `kind`, "" when nothing: a video
// goes to a file name that is missing or a regular file (never a folder, a device, a pipe or
// a socket); PNG frames go to a folder that is missing (it is made) or empty. The folder the
// target is in must exist.
std::string TargetProblem(RecordingKind kind, const std::string& path);

// ".NAME.tmp-PID-N" in path's folder: the name a recording is written under until it is
// finished, as whole files are.
std::string TemporaryNameFor(const std::string& path, unsigned serial);
