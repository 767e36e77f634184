// GetOpenFileNameA and GetSaveFileNameA on a real file chooser, run in our own nested loop;
// CommDlgExtendedError.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstring>

#include "platform/api_text.h"
#include "platform/modal_hooks.h"
#include "platform/user/user_internal.h"

namespace {

DWORD lastError = 0;

// "*.*" means every file here; elsewhere it would need a dot in the name.
QString Pattern(const QString& p) {
    return p.trimmed() == "*.*" ? QStringLiteral("*") : p.trimmed();
}

// The record's double-NUL list of (label, patterns) pairs, as the chooser's name filters.
QStringList Filters(LPCSTR list) {
    QStringList out;
    if (!list)
        return out;
    const char* p = list;
    for (int guard = 0; *p && guard < 256; ++guard) {
        QString label = FromApiText(p);
        p += std::strlen(p) + 1;
        if (!*p)
            break;
        QStringList patterns;
        for (const QString& part : FromApiText(p).split(';', Qt::SkipEmptyParts))
            patterns << Pattern(part);
        p += std::strlen(p) + 1;
        out << QStringLiteral("%1 (%2)").arg(label, patterns.join(' '));
    }
    return out;
}

QByteArray PathBytes(const QString& path) {
    return QFile::encodeName(QDir::toNativeSeparators(path));
}

bool Fits(const OPENFILENAMEA* ofn, const QByteArray& bytes) {
    return static_cast<DWORD>(bytes.size()) < ofn->nMaxFile; // with its NUL
}

bool StoreResult(OPENFILENAMEA* ofn, const QString& path) {
    QByteArray bytes = PathBytes(path);
    if (!Fits(ofn, bytes)) {
        lastError = FNERR_BUFFERTOOSMALL;
        return false;
    }
    std::memcpy(ofn->lpstrFile, bytes.constData(), bytes.size());
    ofn->lpstrFile[bytes.size()] = '\0';
    int slash = bytes.lastIndexOf('/');
    int dot = bytes.lastIndexOf('.');
    ofn->nFileOffset = static_cast<WORD>(slash + 1);
    ofn->nFileExtension = static_cast<WORD>(dot > slash ? dot + 1 : 0);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        QByteArray name = bytes.mid(slash + 1).left(static_cast<int>(ofn->nMaxFileTitle) - 1);
        std::memcpy(ofn->lpstrFileTitle, name.constData(), name.size());
        ofn->lpstrFileTitle[name.size()] = '\0';
    }
    return true;
}

// The record's default extension as a suffix (".gravity" from "gravity" or "*.gravity"); empty
// when it names none ("*.*", "", null).
QString DefaultSuffix(LPCSTR defExt) {
    QString ext = defExt ? FromApiText(defExt).trimmed() : QString();
    if (ext.startsWith(QStringLiteral("*")))
        ext.remove(0, 1);
    if (ext.startsWith('.'))
        ext.remove(0, 1);
    if (ext.isEmpty() || ext.contains('*') || ext.contains('?') || ext.contains('/'))
        return {};
    return '.' + ext;
}

// A name to save under gets the default suffix unless it already ends in it.
QString WithSuffix(const QString& path, const QString& suffix) {
    if (suffix.isEmpty() || path.endsWith(suffix, Qt::CaseInsensitive))
        return path;
    return path + suffix;
}

// Why a chosen name cannot be taken; null when it can.
const char* Refusal(const QFileInfo& info, DWORD flags, bool save) {
    if ((flags & OFN_PATHMUSTEXIST) && !info.dir().exists())
        return "Path does not exist.\nCheck the path and try again.";
    if (save && info.isDir())
        return "This is a folder.\nChoose a file name.";
    if (!save && (flags & OFN_FILEMUSTEXIST) && !info.isFile())
        return "File not found.\nCheck the file name and try again.";
    return nullptr;
}

// px: a chooser this large shows the folder's columns whole beside the places.
constexpr int FILE_CHOOSER_WIDTH = 880;
constexpr int FILE_CHOOSER_HEIGHT = 520;

void ShowColumnsWhole(QFileDialog* dialog) {
    // Room for the folder's columns (name, size, type, date) beside the places, within the
    // screen the chooser opens on.
    QSize size = dialog->sizeHint().expandedTo(QSize(FILE_CHOOSER_WIDTH, FILE_CHOOSER_HEIGHT));
    if (QScreen* screen = dialog->screen()) {
        const QSize room = screen->availableGeometry().size() * 9 / 10;
        size = size.boundedTo(room);
    }
    dialog->resize(size);
    // The size, type and date columns as wide as what they show once the folder is read; the
    // name column takes the rest.
    auto* view = dialog->findChild<QTreeView*>();
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!view || !model)
        return;
    auto fit = [view]() {
        QHeaderView* header = view->header();
        int others = 0;
        for (int column = 1; column < header->count(); ++column) {
            view->resizeColumnToContents(column);
            others += header->sectionSize(column);
        }
        // The name column fills what is left in view (150 px at least), so that the date is not
        // scrolled off; a longer name is shortened with an ellipsis.
        if (header->count() > 0)
            header->resizeSection(0, std::max(150, view->viewport()->width() - others));
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, fit);
    fit();
}

BOOL RunFileChooser(OPENFILENAMEA* ofn, bool save) {
    lastError = 0;
    if (!qApp || !ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
        lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (ofn->hwndOwner && !LiveWindow(ofn->hwndOwner)) {
        lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    // The proposed name must be a terminated text inside its buffer.
    if (!std::memchr(ofn->lpstrFile, '\0', ofn->nMaxFile)) {
        lastError = FNERR_INVALIDFILENAME;
        return FALSE;
    }
    QString proposed = QFile::decodeName(ofn->lpstrFile);
    QStringList filters = Filters(ofn->lpstrFilter);
    // A proposed pattern ("*.bmp") lists matching files first; the record's filters follow.
    int firstFilter = static_cast<int>(ofn->nFilterIndex > 0 ? ofn->nFilterIndex - 1 : 0);
    if (proposed.contains('*') || proposed.contains('?')) {
        QString pattern = Pattern(proposed);
        filters.prepend(QStringLiteral("%1 (%2)").arg(proposed, pattern));
        firstFilter = 0;
    }
    if (filters.isEmpty())
        filters << QStringLiteral("All files (*)");
    firstFilter = std::clamp(firstFilter, 0, static_cast<int>(filters.size()) - 1);
    QString title = ofn->lpstrTitle ? FromApiText(ofn->lpstrTitle)
                    : save          ? QStringLiteral("Save As")
                                    : QStringLiteral("Open");
    const QString suffix = save ? DefaultSuffix(ofn->lpstrDefExt) : QString();

    const ModalHooks& hooks = InstalledModalHooks();
    if (hooks.fileChooserOpening) {
        FileChooserRequest request{
            ofn->hwndOwner, ToApiString(title),
            ofn->lpstrFile, {},
            ofn->Flags,     ofn->lpstrInitialDir ? ofn->lpstrInitialDir : ""};
        for (const QString& f : filters)
            request.filters.push_back(ToApiString(f));
        if (DWORD error = hooks.fileChooserOpening(request)) {
            lastError = error;
            return FALSE;
        }
    }

    auto* dialog = new QFileDialog(TopWidgetOf(ofn->hwndOwner), title);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The chooser's own "not found" and "replace?" questions would run a loop of Qt's, where
    // ticks stop: we check the name ourselves and ask through MessageBoxA instead.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters[firstFilter]);
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
        dialog->setDirectory(QFile::decodeName(ofn->lpstrInitialDir));
    if (!proposed.isEmpty() && !proposed.contains('*') && !proposed.contains('?')) {
        QFileInfo info(proposed);
        // A bare name stays in the initial folder; a name with a folder goes there.
        if (proposed.contains('/') && info.dir().exists())
            dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    ShowColumnsWhole(dialog);

    bool done = false;
    bool accepted = false;
    QString answered; // the path a hook chose
    QObject::connect(dialog, &QFileDialog::finished, dialog, [&](int r) {
        accepted = r == QDialog::Accepted;
        done = true;
        WakeLoop();
    });
    // The owner's window may be destroyed meanwhile, and the chooser with it.
    QPointer<QFileDialog> alive(dialog);
    QObject::connect(dialog, &QObject::destroyed, [&done]() {
        done = true;
        WakeLoop();
    });
    QFileInfo info;
    KeyboardReturn keyboard;
    for (int round = 0;; ++round) {
        done = accepted = false;
        answered.clear();
        if (hooks.fileChooserShown) {
            auto choose = [dialog, &answered](const std::string& chosen) {
                QFileInfo target(FromApiText(chosen.c_str()));
                if (target.dir().exists())
                    dialog->setDirectory(target.absolutePath());
                dialog->selectFile(target.absoluteFilePath());
                answered = target.absoluteFilePath();
                static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
            };
            hooks.fileChooserShown(
                FileChooserRun{round, dialog, choose, [dialog]() { dialog->reject(); }});
        }
        if (!alive)
            break;
        alive->show();
        RunModalLoop([&done]() { return done; }, nullptr);
        if (!alive) {
            accepted = false;
            break;
        }
        QStringList chosen = answered.isEmpty() ? dialog->selectedFiles() : QStringList{answered};
        if (!accepted || chosen.isEmpty())
            break;
        info = QFileInfo(save ? WithSuffix(chosen.first(), suffix) : chosen.first());
        // A name longer than the buffer cannot be handed back, whether it exists or not (the
        // system could not even look a path beyond its limit up).
        if (!Fits(ofn, PathBytes(info.absoluteFilePath())))
            break;
        const std::string name = QFile::encodeName(info.absoluteFilePath()).toStdString();
        const std::string caption = ToApiString(title);
        if (const char* problem = Refusal(info, ofn->Flags, save)) {
            // As the desktop's chooser does: say why, then let the person choose again.
            MessageBoxA(ofn->hwndOwner, (name + "\n" + problem).c_str(), caption.c_str(),
                        MB_OK | MB_ICONWARNING);
        } else if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && info.exists()) {
            // An existing file is replaced only when the person says so; otherwise the
            // chooser comes back.
            const std::string question = name + " already exists.\nDo you want to replace it?";
            if (MessageBoxA(ofn->hwndOwner, question.c_str(), caption.c_str(),
                            MB_YESNO | MB_ICONWARNING) == IDYES)
                break;
        } else {
            break;
        }
        accepted = false;
        if (!LiveWindow(ofn->hwndOwner) && ofn->hwndOwner)
            break; // the owner went away meanwhile
    }
    if (alive) {
        alive->disconnect();
        alive->hide();
        delete alive.data();
    }
    if (!accepted)
        return FALSE;
    return StoreResult(ofn, info.absoluteFilePath()) ? TRUE : FALSE;
}

} // namespace

DWORD CommDlgExtendedError() {
    return lastError;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
    return RunFileChooser(ofn, false);
}

BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) {
    return RunFileChooser(ofn, true);
}
