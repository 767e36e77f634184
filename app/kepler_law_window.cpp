// The Kepler's law window: the table from the host's list, the bodies' turns, and Close.
#include "app/kepler_law_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/run_host.h"
#include "core/kepler_law.h"
#include "core/kepler_law_text.h"
#include "core/mass_list.h"
#include "core/orbit_text.h"
#include "core/readout_units.h"
#include "core/units.h"
#include "platform/api.h"
#include "resources/resource_ids.h"

namespace {

// The window that made the last dialog: the one its procedure serves.
KeplerLawWindow* dialogOwner = nullptr;

// The position of body b relative to a (both in the list), su; and its velocity, su per time
// unit.
void Relative(const Mass& b, const Mass& a, double r[3], double v[3]) {
    r[0] = b.pos.fx - a.pos.fx, r[1] = b.pos.fy - a.pos.fy, r[2] = b.pos.fz - a.pos.fz;
    if (v)
        v[0] = b.vel.fx - a.vel.fx, v[1] = b.vel.fy - a.vel.fy, v[2] = b.vel.fz - a.vel.fz;
}

} // namespace

KeplerLawWindow::~KeplerLawWindow() {
    if (dialogOwner == this)
        dialogOwner = nullptr;
    if (dialog && IsWindow(dialog))
        DestroyWindow(dialog);
}

INT_PTR KeplerLawDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    return dialogOwner ? dialogOwner->Handle(dialog, message, w, l) : 0;
}

int KeplerLawWindow::Line(void* context, int index, char* text, int size) {
    const KeplerLawWindow& self = *static_cast<const KeplerLawWindow*>(context);
    if (!text || size <= 0)
        return 0;
    if (index < 0 || static_cast<size_t>(index) >= self.lines.size()) {
        text[0] = '\0';
        return 0;
    }
    std::snprintf(text, static_cast<size_t>(size), "%s",
                  self.lines[static_cast<size_t>(index)].c_str());
    return static_cast<int>(std::strlen(text));
}

bool KeplerLawWindow::Shown() const {
    return dialog && IsWindow(dialog) && IsWindowVisible(dialog);
}

void KeplerLawWindow::Show() {
    if (!dialog || !IsWindow(dialog)) {
        dialogOwner = this;
        dialog = CreateDialogParamA(host.Instance(), MAKEINTRESOURCEA(KEPLER_LAW_DIALOG),
                                    host.Window(), KeplerLawDlgProc, 0);
        if (!dialog) {
            MessageBoxA(host.Window(), "Unable to open the Kepler's law window.", host.Caption(),
                        MB_ICONWARNING);
            return;
        }
        ListBoxSetSource(GetDlgItem(dialog, IDC_KEPLER_LIST), &KeplerLawWindow::Line, this);
    }
    if (!IsWindowVisible(dialog))
        clocks.clear(); // turns are counted only while the window is shown
    ShowWindow(dialog, SW_SHOW);
    Refresh();
}

void KeplerLawWindow::Restart() {
    clocks.clear();
    starId = 0;
    if (Shown())
        Refresh();
}

void KeplerLawWindow::AfterPass(const MassList& list) {
    if (clocks.empty() || !Shown())
        return;
    const Mass* star = nullptr;
    for (const Mass* o = list.head; o && !star; o = o->next)
        if (!o->IsTextLine() && o->id == starId && !o->condemned)
            star = o;
    if (!star) {
        clocks.clear(); // the star merged: the table finds the next one
        return;
    }
    const double t = static_cast<double>(list.passes);
    for (const Mass* o = list.head; o; o = o->next) {
        if (o->IsTextLine() || o == star)
            continue;
        const auto it = clocks.find(o->id);
        if (it == clocks.end())
            continue;
        double r[3];
        Relative(*o, *star, r, nullptr);
        it->second.Sample(t, r);
    }
}

void KeplerLawWindow::AfterTick() {
    if (!Shown())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRefresh >= std::chrono::milliseconds(KEPLER_REFRESH_MS))
        Refresh();
}

void KeplerLawWindow::Refresh() {
    lastRefresh = std::chrono::steady_clock::now();
    const MassList* list = host.Bodies();
    lines.clear();
    if (!list || host.Building()) {
        lines.push_back("No system yet.");
    } else {
        CollectBodyStates(*list, arrays);
        const KeplerLawTable table = KeplerLaw(arrays.View(), G);
        const Mass* star =
            table.star >= 0 ? arrays.bodies[static_cast<size_t>(table.star)] : nullptr;
        if (!star || star->id != starId)
            clocks.clear(); // another star: every turn is counted about the new one
        starId = star ? star->id : 0;
        std::vector<KeplerLawEntry> entries;
        const double t = static_cast<double>(list->passes);
        // The rows in the order the bodies were made (by id), as the data pages list them.
        std::vector<KeplerLawRow> rows = table.rows;
        std::sort(rows.begin(), rows.end(), [&](const KeplerLawRow& a, const KeplerLawRow& b) {
            return arrays.bodies[a.body]->id < arrays.bodies[b.body]->id;
        });
        for (const KeplerLawRow& row : rows) {
            const Mass& body = *arrays.bodies[row.body];
            KeplerLawEntry e;
            e.body = BodyLabel(body);
            e.elements = row;
            auto it = clocks.find(body.id);
            if (it == clocks.end()) {
                // Its turns are counted from now.
                double r[3], v[3];
                Relative(body, *star, r, v);
                OrbitClock clock;
                if (clock.Start(t, r, v))
                    clocks.emplace(body.id, clock);
            } else if (const std::optional<double> period = it->second.MeanPeriod()) {
                e.timed = KeplerLawRowOf(row.body, row.a, *period, body.mass, G);
                e.turns = it->second.Turns();
            }
            entries.push_back(std::move(e));
        }
        lines = KeplerLawLines(UnitsInForce(), table, star ? BodyLabel(*star) : "", entries);
    }
    if (dialog && IsWindow(dialog))
        SendDlgItemMessageA(dialog, IDC_KEPLER_LIST, LB_SETCOUNT, lines.size(), 0);
}

int KeplerLawWindow::Handle(HWND d, UINT message, WPARAM w, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return 1;
    case WM_COMMAND:
        if (LOWORD(w) == IDCANCEL) {
            ShowWindow(d, SW_HIDE);
            SetFocus(host.Window());
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}
