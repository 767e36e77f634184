// Pictures, icons and cursors: LoadImageA, LoadBitmapA, LoadIconA, LoadCursorA, DestroyIcon.
#include <QPainter>

#include <map>
#include <tuple>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/image_decode.h"

using namespace gdi;

namespace {

constexpr int kIconSize = 32; // pixels, the default icon size

// The picture to `width` x `height` when either is given (the other kept), else as it is.
QImage Sized(QImage image, int width, int height, bool smooth) {
    const int w = width > 0 ? width : image.width();
    const int h = height > 0 ? height : image.height();
    if (w == image.width() && h == image.height())
        return image;
    if (static_cast<int64_t>(w) * h * 4 > kMaxImageBytes)
        return {};
    return image.scaled(w, h, Qt::IgnoreAspectRatio,
                        smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
}

HBITMAP NewBitmap(QImage image) {
    image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;
    // A picture is shown at its own size in logical pixels, whatever its file's name claims
    // (Qt reads "name@2x.png" as two device pixels per logical pixel).
    image.setDevicePixelRatio(1);
    auto* bitmap = NewHandle<PlatBitmap>();
    bitmap->image = std::move(image);
    return bitmap;
}

HICON NewIcon(QImage image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return nullptr;
    auto* icon = NewHandle<PlatIcon>();
    icon->image = std::move(image);
    return icon;
}

// The icon shown when a program asks for a standard one: a plain round badge.
QImage StandardIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 40, 90), std::max(1, size / 16)));
    painter.setBrush(QColor(70, 120, 200));
    const int margin = std::max(1, size / 16);
    painter.drawEllipse(QRect(margin, margin, size - 2 * margin, size - 2 * margin));
    return image;
}

bool IsStandardIcon(LPCSTR name) {
    if (!IS_INTRESOURCE(name))
        return false;
    const auto id = reinterpret_cast<uintptr_t>(name);
    return id >= 32512 && id <= 32517; // application, error, question, warning, information, logo
}

// Qt cursor shapes of the standard cursors.
int CursorShape(uintptr_t id) {
    switch (id) {
    case 32512:
        return Qt::ArrowCursor;
    case 32513:
        return Qt::IBeamCursor;
    case 32514:
        return Qt::WaitCursor;
    case 32515:
        return Qt::CrossCursor;
    case 32516:
        return Qt::UpArrowCursor;
    case 32642:
        return Qt::SizeFDiagCursor;
    case 32643:
        return Qt::SizeBDiagCursor;
    case 32644:
        return Qt::SizeHorCursor;
    case 32645:
        return Qt::SizeVerCursor;
    case 32646:
        return Qt::SizeAllCursor;
    case 32648:
        return Qt::ForbiddenCursor;
    case 32649:
        return Qt::PointingHandCursor;
    case 32650:
        return Qt::BusyCursor;
    default:
        return -1;
    }
}

// Standard cursors are shared, as a program loads the arrow every time it registers a class.
HCURSOR StandardCursor(LPCSTR name) {
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const int shape = CursorShape(reinterpret_cast<uintptr_t>(name));
    if (shape < 0)
        return nullptr;
    static auto* shared = new std::map<int, PlatCursor*>; // kept for the whole run
    PlatCursor*& cursor = (*shared)[shape];
    if (!cursor || Lookup<PlatCursor>(cursor) != cursor) {
        cursor = NewHandle<PlatCursor>();
        cursor->shape = shape;
    }
    return cursor;
}

// Icons from the program's resources are shared, like standard cursors: a class
// registration loads them once and nothing ever destroys them, so each name and
// size is made once and kept for the whole run (DestroyIcon leaves them alone).
using SharedIconKey = std::tuple<int, std::string, int, int>;
std::map<SharedIconKey, PlatIcon*>& SharedIcons() {
    static auto* shared = new std::map<SharedIconKey, PlatIcon*>; // kept for the whole run
    return *shared;
}

bool IsSharedIcon(PlatIcon* icon) {
    for (const auto& entry : SharedIcons())
        if (entry.second == icon)
            return true;
    return false;
}

QImage ResourcePicture(LPCSTR name, PictureKind kind) {
    const ResourceKey key = ResourceKey::From(name);
    const PictureData* picture = FindPictureResource(key, kind);
    // An icon may also be registered as a plain picture.
    if (!picture && kind == PictureKind::Icon)
        picture = FindPictureResource(key, PictureKind::Bitmap);
    if (!picture || !picture->bytes || picture->size == 0)
        return {};
    // The registered bytes are static data: decode them in place.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(picture->bytes),
                                                     static_cast<qsizetype>(picture->size));
    return DecodePicture(bytes, kind == PictureKind::Icon);
}

} // namespace

HANDLE LoadImageA(HINSTANCE /*instance*/, LPCSTR name, UINT type, int width, int height,
                  UINT flags) {
    if (!name || width < 0 || height < 0)
        return nullptr;
    const bool fromFile = (flags & LR_LOADFROMFILE) != 0;
    if (fromFile && IS_INTRESOURCE(name))
        return nullptr;
    switch (type) {
    case IMAGE_BITMAP: {
        QImage image =
            fromFile ? ReadPictureFile(name, false) : ResourcePicture(name, PictureKind::Bitmap);
        if (image.isNull())
            return nullptr;
        return NewBitmap(Sized(std::move(image), width, height, false));
    }
    case IMAGE_ICON: {
        PlatIcon** shared = nullptr;
        if (!fromFile) {
            const ResourceKey key = ResourceKey::From(name);
            shared = &SharedIcons()[SharedIconKey(key.number, key.name, width, height)];
            if (*shared && Lookup<PlatIcon>(*shared) == *shared)
                return *shared;
        }
        QImage image =
            fromFile ? ReadPictureFile(name, true) : ResourcePicture(name, PictureKind::Icon);
        if (image.isNull() && !fromFile && IsStandardIcon(name)) {
            image = StandardIcon(kIconSize);
            shared = nullptr; // a stand-in badge, not a resource: the caller owns it
        }
        if (image.isNull())
            return nullptr;
        if ((flags & LR_DEFAULTSIZE) && width == 0)
            width = kIconSize;
        if ((flags & LR_DEFAULTSIZE) && height == 0)
            height = kIconSize;
        HICON icon = NewIcon(Sized(std::move(image), width, height, true));
        if (shared)
            *shared = icon;
        return icon;
    }
    case IMAGE_CURSOR:
        return fromFile ? nullptr : StandardCursor(name);
    default:
        return nullptr;
    }
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    return static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    return static_cast<HICON>(LoadImageA(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

HCURSOR LoadCursorA(HINSTANCE /*instance*/, LPCSTR name) {
    return StandardCursor(name);
}

BOOL DestroyIcon(HICON icon) {
    PlatIcon* i = Lookup<PlatIcon>(icon);
    if (!i)
        return FALSE;
    if (IsSharedIcon(i))
        return TRUE;
    DeleteHandle(i);
    return TRUE;
}
