// GetOpenFileNameA on a real file chooser, run in our own nested loop; CommDlgExtendedError.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <cstring>

#include "platform/api_text.h"
#include "platform/modal_hooks.h"
#include "platform/user_internal.h"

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

} // namespace

DWORD CommDlgExtendedError() {
    return lastError;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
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
    QString title = ofn->lpstrTitle ? FromApiText(ofn->lpstrTitle) : QStringLiteral("Open");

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
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The chooser's own "not found" warning would run a loop of Qt's, where ticks stop:
    // we check existence ourselves and warn through MessageBoxA instead.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters[firstFilter]);
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
        dialog->setDirectory(QFile::decodeName(ofn->lpstrInitialDir));
    if (!proposed.isEmpty() && !proposed.contains('*') && !proposed.contains('?')) {
        QFileInfo info(proposed);
        if (info.dir().exists())
            dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    bool mustExist = (ofn->Flags & OFN_FILEMUSTEXIST) != 0;
    bool pathMustExist = (ofn->Flags & OFN_PATHMUSTEXIST) != 0;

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
        info = QFileInfo(chosen.first());
        // A name longer than the buffer cannot be handed back, whether it exists or not (the
        // system could not even look a path beyond its limit up).
        if (!Fits(ofn, PathBytes(info.absoluteFilePath())))
            break;
        const char* problem = nullptr;
        if (pathMustExist && !info.dir().exists())
            problem = "Path does not exist.\nCheck the path and try again.";
        else if (mustExist && !info.isFile())
            problem = "File not found.\nCheck the file name and try again.";
        if (!problem)
            break;
        // As the desktop's chooser does: say why, then let the person choose again.
        std::string text =
            QFile::encodeName(info.absoluteFilePath()).toStdString() + "\n" + problem;
        MessageBoxA(ofn->hwndOwner, text.c_str(), ToApiString(title).c_str(),
                    MB_OK | MB_ICONWARNING);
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
