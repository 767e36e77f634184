// Reading and restoring the dialogs' edit fields.
#include "app/dialog_fields.h"

#include "platform/api.h"

bool ReadField(HWND dialog, int id, char (&slot)[kFieldTextSize]) {
  slot[0] = '\0';
  UINT n = GetDlgItemTextA(dialog, id, slot, kFieldReadSize);
  slot[kFieldReadSize - 1] = '\0';
  return n > 0 && slot[0] != '\0';
}

void RestoreField(HWND dialog, int id, const char* lastAccepted) {
  SetDlgItemTextA(dialog, id, lastAccepted);
}
