#include "datagen.h"

#include "store/installed_schemas.h"
#include "store/sqlite_db.h"

namespace morv::datagen {
namespace {

// Provinces as certificates print them.
const char* const kProvinces[] = {
    "dolnośląskie",   "kujawsko-pomorskie",  "lubelskie",     "lubuskie",
    "łódzkie",        "małopolskie",         "mazowieckie",   "opolskie",
    "podkarpackie",   "podlaskie",           "pomorskie",     "śląskie",
    "świętokrzyskie", "warmińsko-mazurskie", "wielkopolskie", "zachodniopomorskie",
};

// The larger Polish towns; the list grows with use in the student-data dialog.
const char* const kCities[] = {
    "Warszawa",
    "Kraków",
    "Łódź",
    "Wrocław",
    "Poznań",
    "Gdańsk",
    "Szczecin",
    "Bydgoszcz",
    "Lublin",
    "Białystok",
    "Katowice",
    "Gdynia",
    "Częstochowa",
    "Radom",
    "Toruń",
    "Sosnowiec",
    "Rzeszów",
    "Kielce",
    "Gliwice",
    "Olsztyn",
    "Zabrze",
    "Bielsko-Biała",
    "Bytom",
    "Zielona Góra",
    "Rybnik",
    "Ruda Śląska",
    "Opole",
    "Tychy",
    "Gorzów Wielkopolski",
    "Elbląg",
    "Płock",
    "Dąbrowa Górnicza",
    "Wałbrzych",
    "Włocławek",
    "Tarnów",
    "Chorzów",
    "Koszalin",
    "Kalisz",
    "Legnica",
    "Grudziądz",
    "Jaworzno",
    "Słupsk",
    "Jastrzębie-Zdrój",
    "Nowy Sącz",
    "Jelenia Góra",
    "Siedlce",
    "Mysłowice",
    "Konin",
    "Piła",
    "Piotrków Trybunalski",
    "Inowrocław",
    "Lubin",
    "Ostrów Wielkopolski",
    "Suwałki",
    "Stargard",
    "Gniezno",
    "Ostrowiec Świętokrzyski",
    "Siemianowice Śląskie",
    "Głogów",
    "Pabianice",
    "Leszno",
    "Zamość",
    "Łomża",
    "Żory",
    "Pruszków",
    "Chełm",
    "Tomaszów Mazowiecki",
    "Przemyśl",
    "Stalowa Wola",
    "Kędzierzyn-Koźle",
};

// The installed presets, in millimetres from the top left corner of the sheet. A three-page
// certificate is an A3 sheet folded once: page 1 is the right half of the front, pages 2 and 3
// lie side by side on the back. One-page documents fill the whole sheet.
struct Rect {
    int x1, y1, x2, y2;
};
struct Preset {
    const char* name;
    Rect pages[3];
    int a4;
    int portrait;
};

const Preset kPresets[] = {
    {"A4 pionowo - cała kartka", {{0, 0, 210, 297}, {0, 0, 210, 297}, {0, 0, 210, 297}}, 1, 1},
    {"A3 poziomo - świadectwo złożone",
     {{210, 0, 420, 297}, {0, 0, 210, 297}, {210, 0, 420, 297}},
     0,
     0},
    {"A4 poziomo - cała kartka", {{0, 0, 297, 210}, {0, 0, 297, 210}, {0, 0, 297, 210}}, 1, 0},
};

} // namespace

void writeSettingsLists(sql::Db& db) {
    schema::createTable(db, schema::kCity);
    sql::Stmt city = db.prepare(QStringLiteral("INSERT INTO city (name) VALUES (?1)"));
    for (const char* name : kCities)
        city.bind(1, QString::fromUtf8(name)).execDML();

    schema::createTable(db, schema::kProvince);
    sql::Stmt province = db.prepare(QStringLiteral("INSERT INTO province (name) VALUES (?1)"));
    for (const char* name : kProvinces)
        province.bind(1, QString::fromUtf8(name)).execDML();

    schema::createTable(db, schema::kMargin);
    sql::Stmt margin = db.prepare(QStringLiteral(
        "INSERT INTO margin VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
        "?15)"));
    for (const Preset& p : kPresets) {
        margin.bind(1, QString::fromUtf8(p.name));
        for (int page = 0; page < 3; ++page) {
            const int base = 2 + page * 4;
            const Rect& r = p.pages[page];
            margin.bind(base, r.x1).bind(base + 1, r.y1).bind(base + 2, r.x2).bind(base + 3, r.y2);
        }
        margin.bind(14, p.a4).bind(15, p.portrait).execDML();
    }
}

} // namespace morv::datagen
