// The emblem "orzel.emf": our own drawing of a crowned eagle with raised wings, in black on a
// transparent ground, written with our metafile writer. The eagle faces the viewer's left;
// wings, legs and tail are drawn for the right side and mirrored.
#include "datagen.h"

#include "render/emf_writer.h"

#include <initializer_list>

namespace morv::datagen {
namespace {

using render::EmfWriter;

constexpr int kWidth = 1000;
constexpr int kHeight = 1000;

// One outline: the first entry moves, an entry of 2 numbers draws a line to its point, one of
// 6 numbers a bézier through two control points to its end point.
using Outline = std::initializer_list<std::initializer_list<int>>;

QPoint at(const int* v, bool mirrored) {
    return QPoint(mirrored ? kWidth - v[0] : v[0], v[1]);
}

void trace(EmfWriter& w, Outline outline, bool mirrored) {
    bool first = true;
    for (const auto& seg : outline) {
        const int* v = seg.begin();
        if (first) {
            w.moveTo(at(v, mirrored));
            first = false;
        } else if (seg.size() == 2) {
            w.lineTo(at(v, mirrored));
        } else if (seg.size() == 6) {
            w.polyBezierTo({at(v, mirrored), at(v + 2, mirrored), at(v + 4, mirrored)});
        }
    }
    w.closeFigure();
}

void fill(EmfWriter& w, Outline outline, bool bothSides) {
    w.beginPath();
    trace(w, outline, false);
    if (bothSides)
        trace(w, outline, true);
    w.endPath();
    w.fillPath();
}

void strokeLine(EmfWriter& w, Outline line, bool bothSides) {
    for (bool mirrored : {false, true}) {
        if (mirrored && !bothSides)
            break;
        w.beginPath();
        bool first = true;
        for (const auto& seg : line) {
            const int* v = seg.begin();
            if (first)
                w.moveTo(at(v, mirrored));
            else if (seg.size() == 2)
                w.lineTo(at(v, mirrored));
            else
                w.polyBezierTo({at(v, mirrored), at(v + 2, mirrored), at(v + 4, mirrored)});
            first = false;
        }
        w.endPath();
        w.strokePath();
    }
}

// Wing of the viewer's right side: raised, its primary feathers hanging outwards.
const Outline kWing = {
    {560, 400},
    {600, 300, 700, 200, 820, 160},
    {880, 140, 950, 140, 975, 180},
    {990, 210, 985, 260, 965, 300},
    {900, 310},
    {950, 360, 955, 400, 940, 420},
    {860, 430},
    {900, 480, 905, 510, 890, 535},
    {800, 525},
    {835, 575, 835, 600, 820, 625},
    {735, 585},
    {755, 630, 750, 660, 730, 685},
    {650, 615},
    {610, 600},
};

// Body and neck, symmetric around x = 500.
const Outline kBody = {
    {500, 270},
    {545, 275, 560, 330, 575, 400},
    {600, 500, 600, 620, 560, 720},
    {540, 760},
    {500, 770},
    {460, 760},
    {440, 720},
    {400, 620, 400, 500, 425, 400},
    {440, 330, 455, 275, 500, 270},
};

// Tail: a fan of five feathers.
const Outline kTail = {
    {455, 740}, {400, 870}, {432, 862}, {452, 905}, {478, 872}, {500, 918},
    {522, 872}, {548, 905}, {568, 862}, {600, 870}, {545, 740},
};

// Leg of the viewer's right side: feathered thigh, shank and three talons.
const Outline kLeg = {
    {560, 640}, {620, 660, 660, 700, 680, 745},
    {700, 780}, {745, 805},
    {748, 828}, {712, 812},
    {722, 855}, {700, 858},
    {690, 822}, {672, 860},
    {652, 850}, {668, 805},
    {640, 780}, {600, 745, 570, 720, 545, 700},
};

// Head turned to the viewer's left, with a hooked beak.
const Outline kHead = {
    {540, 300},
    {560, 250, 545, 190, 500, 175},
    {470, 165, 440, 175, 425, 195},
    {395, 200, 370, 215, 365, 245},
    {380, 235, 395, 232, 410, 236},
    {400, 250, 405, 262, 420, 262},
    {440, 258, 455, 268, 460, 300},
};

// Crown: a band with three points, each topped by a ball, and two lower side points.
const Outline kCrown = {
    {420, 183}, {405, 113}, {445, 148}, {465, 88},  {490, 138}, {500, 73},
    {510, 138}, {535, 88},  {555, 148}, {595, 113}, {580, 183}, {540, 176, 460, 176, 420, 183},
};

// White detail lines over the black eagle.
const Outline kFeatherLine1 = {{610, 430}, {700, 380, 830, 330, 900, 310}};
const Outline kFeatherLine2 = {{615, 480}, {700, 450, 800, 430, 860, 430}};
const Outline kFeatherLine3 = {{612, 530}, {680, 520, 750, 520, 800, 525}};
const Outline kFeatherLine4 = {{605, 580}, {650, 575, 700, 580, 735, 585}};
const Outline kWingBow = {{585, 360}, {650, 280, 750, 210, 860, 190}};
const Outline kChest = {{470, 450}, {490, 470, 510, 470, 530, 450}};
const Outline kChest2 = {{462, 520}, {485, 545, 515, 545, 538, 520}};
const Outline kChest3 = {{462, 590}, {485, 615, 515, 615, 538, 590}};
const Outline kCrownBand = {{428, 168}, {470, 161, 530, 161, 572, 168}};

} // namespace

QByteArray emblemEmf() {
    EmfWriter w;
    w.setPolyFillMode(render::emf::kWinding);
    const quint32 ink = w.createBrush(Qt::black);
    const quint32 none = w.createPen(Qt::black, 0, render::emf::kPenNull);
    w.selectObject(ink);
    w.selectObject(none);

    fill(w, kWing, true);
    fill(w, kLeg, true);
    fill(w, kTail, false);
    fill(w, kBody, false);
    fill(w, kHead, false);
    fill(w, kCrown, false);
    for (int x : {405, 465, 500, 535, 595}) {
        const int y = 18 + (x == 500 ? 55 : (x == 405 || x == 595 ? 95 : 70));
        w.ellipse(QRect(QPoint(x - 14, y - 26), QPoint(x + 14, y + 2)));
    }

    const quint32 detail = w.createExtPen(
        Qt::white, 9,
        render::emf::kPenGeometric | render::emf::kPenEndcapRound | render::emf::kPenJoinRound);
    w.selectObject(detail);
    for (const Outline* line :
         {&kFeatherLine1, &kFeatherLine2, &kFeatherLine3, &kFeatherLine4, &kWingBow})
        strokeLine(w, *line, true);
    for (const Outline* line : {&kChest, &kChest2, &kChest3, &kCrownBand})
        strokeLine(w, *line, false);
    // The eye.
    w.selectStock(render::emf::kWhiteBrush);
    w.selectStock(render::emf::kNullPen);
    w.ellipse(QRect(QPoint(446, 203), QPoint(468, 225)));

    w.selectStock(render::emf::kBlackPen);
    w.selectStock(render::emf::kWhiteBrush);
    w.deleteObject(detail);
    w.deleteObject(ink);
    w.deleteObject(none);
    // The frame centres the drawing (it spans y 47 to 918) in a square.
    return w.finish(QRect(0, -15, kWidth, kHeight));
}

} // namespace morv::datagen
