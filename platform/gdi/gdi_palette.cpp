// Logical palettes, kept as data: the display is true colour, so drawing uses COLORREFs.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"

using namespace gdi;

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    if (!logPalette || logPalette->palNumEntries == 0)
        return nullptr;
    auto* palette = NewHandle<PlatPalette>();
    palette->entries.assign(logPalette->palPalEntry,
                            logPalette->palPalEntry + logPalette->palNumEntries);
    return palette;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL /*forceBackground*/) {
    PlatDC* d = DcOf(dc);
    PlatPalette* incoming = Usable<PlatPalette>(palette);
    if (!d || !incoming)
        return nullptr;
    PlatPalette* previous = d->palette ? d->palette : DefaultPalette();
    if (d->palette == incoming)
        return previous;
    Hold(incoming);
    PlatPalette* old = d->palette;
    d->palette = incoming;
    Drop(old);
    return previous;
}

UINT RealizePalette(HDC dc) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return 0;
    // Nothing to map on a true-colour display; report the entries as realised.
    const PlatPalette* palette = d->palette ? d->palette : DefaultPalette();
    return static_cast<UINT>(palette->entries.size());
}

BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    PlatPalette* p = Usable<PlatPalette>(palette);
    if (!p || !entries || start > p->entries.size() || count > p->entries.size() - start)
        return FALSE;
    // Only entries made for animation change.
    for (UINT i = 0; i < count; ++i) {
        PALETTEENTRY& target = p->entries[start + i];
        if (target.peFlags & PC_RESERVED)
            target = entries[i];
    }
    return TRUE;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    const PlatPalette* p = Usable<PlatPalette>(palette);
    if (!p)
        return 0;
    if (!entries)
        return static_cast<UINT>(p->entries.size());
    if (start >= p->entries.size())
        return 0;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}
