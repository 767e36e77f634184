// The pens and brushes of the 608 body colours: made once at set-up, selected by colour index.
#pragma once

#include "platform/api.h"
#include "view/colours.h"

extern HPEN pen[BODY_COLOURS];     // pen i: solid, one pixel wide, colour shade[i]
extern HBRUSH brush[BODY_COLOURS]; // brush i: solid, colour shade[i]
extern LOGBRUSH kb[BODY_COLOURS];  // brush records used while the brushes are made and tested

// The platform calls that make and read back the objects. Tests replace one of them
// to see how a failure is reported.
struct DrawingObjectMakers {
    HPEN (*createPen)(int style, int width, COLORREF colour) = CreatePen;
    HBRUSH (*createBrushIndirect)(const LOGBRUSH* logBrush) = CreateBrushIndirect;
    HBRUSH (*createSolidBrush)(COLORREF colour) = CreateSolidBrush;
    int (*getObject)(HGDIOBJ object, int size, LPVOID out) = GetObjectA;
};

// Caption of the failure messages; it ends with a blank.
inline constexpr char GDI_FAILURE_CAPTION[] = "Creating GDI ";

// Fills pen, brush and kb for indices 0..607 from shade (call after SetRunTimeColours).
// Index 0 is made with CreateBrushIndirect and not tested; every other index is tested
// and each failure is shown in a message box without owner:
//   "pen or brush creation failed at index [i]"  either handle of i is null;
//   "not .lbStyle = BS_SOLID brush[i]"           brush i reads back with another style;
//   "GetObject failed"                            brush i does not read back as a LOGBRUSH.
// The loop always runs to the end; nothing is retried or replaced.
void CreatePensAndBrushes(const DrawingObjectMakers& makers = DrawingObjectMakers{});

// Deletes every pen and brush that exists and sets the handles to null (the main
// window's destructor calls it after selecting its original objects back).
void DeletePensAndBrushes();
