// Registers the embedded pictures and icons under their resource numbers and names.
#include "platform/resources.h"
#include "resources/gravity_resources.h"

// Defined by the generated embedded_pictures.cpp: the BMP bytes picgen wrote.
#define GRAVITY_PICTURE(name)                                                                      \
    extern "C" const unsigned char gravity_picture_##name[];                                       \
    extern "C" const unsigned char gravity_picture_##name##_end[];
GRAVITY_PICTURE(star6)
GRAVITY_PICTURE(splash)
GRAVITY_PICTURE(status)
GRAVITY_PICTURE(toolbar)
GRAVITY_PICTURE(pause)
GRAVITY_PICTURE(pause_inv)
GRAVITY_PICTURE(resume)
GRAVITY_PICTURE(resume_inv)
GRAVITY_PICTURE(icon32)
GRAVITY_PICTURE(icon16)
#undef GRAVITY_PICTURE

namespace {

PictureData Picture(PictureKind kind, const unsigned char* begin, const unsigned char* end) {
    return PictureData{kind, begin, static_cast<size_t>(end - begin)};
}

} // namespace

#define BYTES(name) gravity_picture_##name, gravity_picture_##name##_end

void RegisterGravityPictures() {
    const auto bitmap = PictureKind::Bitmap;
    RegisterPictureResource(ResourceKey::Number(STATUS_STRIP_BITMAP),
                            Picture(bitmap, BYTES(status)));
    RegisterPictureResource(ResourceKey::Number(TOOLBAR_STRIP_BITMAP),
                            Picture(bitmap, BYTES(toolbar)));
    RegisterPictureResource(ResourceKey::Number(SPLASH_BITMAP), Picture(bitmap, BYTES(splash)));
    RegisterPictureResource(ResourceKey::Named(PAUSE_PICTURE), Picture(bitmap, BYTES(pause)));
    RegisterPictureResource(ResourceKey::Named(PAUSE_PRESSED_PICTURE),
                            Picture(bitmap, BYTES(pause_inv)));
    RegisterPictureResource(ResourceKey::Named(RESUME_PICTURE), Picture(bitmap, BYTES(resume)));
    RegisterPictureResource(ResourceKey::Named(RESUME_PRESSED_PICTURE),
                            Picture(bitmap, BYTES(resume_inv)));
    RegisterPictureResource(ResourceKey::Named(BACKGROUND_PICTURE), Picture(bitmap, BYTES(star6)));
    RegisterPictureResource(ResourceKey::Number(CLASS_ICON),
                            Picture(PictureKind::Icon, BYTES(icon32)));
    RegisterPictureResource(ResourceKey::Number(SMALL_ICON),
                            Picture(PictureKind::Icon, BYTES(icon16)));
}

#undef BYTES

void RegisterGravityResources() {
    RegisterGravityMenus();
    RegisterGravityDialogs();
    RegisterGravityPictures();
}
