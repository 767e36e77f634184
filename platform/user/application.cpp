// Process entry: the Qt application behind the platform, its failure to open a display,
// the module handle and the command line.
#include <QApplication>
#include <QScreen>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "platform/api_text.h"
#include "platform/user/user_internal.h"

namespace {

std::string initError;
std::string commandLine;
PlatInstance* module = nullptr;
QtMessageHandler previousHandler = nullptr;
bool quietStartup = false;

// While the platform plugin is chosen, Qt's complaints about a missing display are ours to
// report in one line; afterwards everything goes to the previous handler.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (quietStartup && type != QtFatalMsg)
        return;
    if (previousHandler)
        previousHandler(type, context, text);
}

bool UserChosePlatform(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") && *std::getenv("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (argv[i] &&
            (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0))
            return true;
    return false;
}

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A Wayland compositor is there to talk to: the socket named by WAYLAND_DISPLAY (or the
// default "wayland-0") exists, as a path or in XDG_RUNTIME_DIR. Probing first keeps Qt's
// Wayland plugin, when it is installed, from printing its own complaint where there is none.
bool WaylandSocketExists() {
    const char* name = Set("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "wayland-0";
    std::string path = name;
    if (name[0] != '/') {
        if (!Set("XDG_RUNTIME_DIR"))
            return false;
        path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + name;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The desktop platforms worth trying here, best first, ending in offscreen, which always
// loads: on a Wayland session the native one, otherwise X11 as before.
std::string PlatformCandidates() {
    const bool x11 = Set("DISPLAY");
    const bool wayland = WaylandSocketExists();
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool waylandFirst = wayland && session && std::strcmp(session, "wayland") == 0;
    std::string list;
    if (waylandFirst)
        list += "wayland;";
    if (x11)
        list += "xcb;";
    if (wayland && !waylandFirst)
        list += "wayland;";
    return list + "offscreen";
}

// Work-area changes reach every top-level window as WM_SETTINGCHANGE.
void WatchScreen(QScreen* screen) {
    QObject::connect(screen, &QScreen::availableGeometryChanged, qApp, [](const QRect&) {
        for (PlatWindow* w : TopLevelWindows())
            if (w->kind == PlatWindow::Kind::TopLevel)
                PostMessageA(w, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    });
}

} // namespace

bool PlatformInit(int argc, char** argv) {
    if (qApp)
        return initError.empty();
    static int qtArgc = 0;
    static std::vector<char*> qtArgv;
    static std::vector<std::string> storage;
    storage.clear();
    for (int i = 0; i < argc; ++i)
        storage.emplace_back(argv && argv[i] ? argv[i] : "");
    if (storage.empty())
        storage.emplace_back("gravity");
    qtArgv.clear();
    for (std::string& s : storage)
        qtArgv.push_back(s.data());
    qtArgv.push_back(nullptr);
    qtArgc = static_cast<int>(storage.size());

    // Unless the user chose a platform, try the desktop ones and fall back to offscreen, which
    // always loads: landing there means no display could be opened, which we report ourselves
    // instead of letting Qt abort.
    bool chosen = UserChosePlatform(argc, argv);
    if (!chosen)
        setenv("QT_QPA_PLATFORM", PlatformCandidates().c_str(), 1);
    previousHandler = qInstallMessageHandler(StartupMessages);
    quietStartup = !chosen;
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    new QApplication(qtArgc, qtArgv.data());
    // Qt adopts the desktop's locale for the C library; the program's number texts
    // (status line, data lines, dialog fields) are always written and read with a point.
    std::setlocale(LC_NUMERIC, "C");
    quietStartup = false;
    qInstallMessageHandler(previousHandler);
    if (!chosen) {
        unsetenv("QT_QPA_PLATFORM");
        if (QGuiApplication::platformName() == "offscreen") {
            const char* display = std::getenv("DISPLAY");
            initError = std::string("cannot open display ") +
                        (display && *display ? display : "(DISPLAY is not set)");
            return false;
        }
    }
    QApplication::setQuitOnLastWindowClosed(false);
    InstallKeyTracker();
    for (QScreen* s : QGuiApplication::screens())
        WatchScreen(s);
    QObject::connect(qApp, &QGuiApplication::screenAdded, qApp, [](QScreen* s) { WatchScreen(s); });

    commandLine.clear();
    QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (!commandLine.empty())
            commandLine += ' ';
        commandLine += ToApiString(args[i]);
    }
    initError.clear();
    return true;
}

const char* PlatformInitError() {
    return initError.c_str();
}

HINSTANCE GetModuleHandleA(LPCSTR) {
    if (!module)
        module = NewHandle<PlatInstance>();
    return module;
}

LPSTR GetCommandLineA() {
    return commandLine.data();
}
