#include "Pictures.h"

#include <cstdio>
#include <filesystem>

#include "GifWriter.h"
#include "Ground.h"
#include "NightSheet.h"
#include "SpriteArt.h"

namespace {

constexpr int kCell = 32;

// Places a picture at grid cell (column, row) of the sheet.
void place(Raster& sheet, int column, int row, const Raster& picture)
{
    sheet.blit(picture, column * kCell, row * kCell, -1);
}

Raster drawSheet()
{
    using H = SpriteArt::Heading;
    using C = SpriteArt::Corpse;
    using I = SpriteArt::Icon;
    // Every cell no sprite uses, and every empty pixel of a sprite, holds
    // the key colour; the key pixel itself sits in cell (19, 0).
    Raster sheet(640, 480, SpriteArt::kEmpty);

    place(sheet, 0, 0, SpriteArt::zorp(H::Down, 0));
    place(sheet, 1, 0, SpriteArt::zorp(H::Down, 1));
    place(sheet, 2, 0, SpriteArt::zorp(H::Right, 0));
    place(sheet, 3, 0, SpriteArt::zorp(H::Right, 1));
    place(sheet, 2, 1, SpriteArt::zorp(H::Left, 0));
    place(sheet, 3, 1, SpriteArt::zorp(H::Left, 1));
    place(sheet, 0, 1, SpriteArt::zorp(H::Down, 0));
    place(sheet, 1, 1, SpriteArt::zorp(H::Down, 1));
    place(sheet, 0, 2, SpriteArt::zorp(H::Up, 0));
    place(sheet, 1, 2, SpriteArt::zorp(H::Up, 1));
    place(sheet, 6, 0, SpriteArt::zapped(0));
    place(sheet, 7, 0, SpriteArt::zapped(1));
    place(sheet, 8, 0, SpriteArt::corpse(C::Burnt));
    place(sheet, 9, 0, SpriteArt::pointerMark());
    place(sheet, 6, 1, SpriteArt::corpse(C::Shot));
    place(sheet, 7, 1, SpriteArt::corpse(C::BlownUp));
    place(sheet, 8, 1, SpriteArt::corpse(C::RunOver));
    place(sheet, 0, 5, SpriteArt::roller(0));
    place(sheet, 2, 5, SpriteArt::roller(1));

    // Weapon icons: slots 0-3 on row 7, slots 4-7 on row 9; the chosen
    // versions of slots 0-6 follow at column 8. Slot 5's plain icon is
    // also the marker planted on the playfield.
    const I icons[] = {I::Rifle, I::AutoRifle, I::Dynamite, I::Electrocution, I::Roller, I::Marker, I::Bomb, I::Exit};
    for (int slot = 0; slot < 8; ++slot) {
        const int column = 2 * (slot % 4), row = 7 + 2 * (slot / 4);
        place(sheet, column, row, slot == 5 ? SpriteArt::marker() : SpriteArt::icon(icons[slot], false));
        if (slot < 7)
            place(sheet, column + 8, row, SpriteArt::icon(icons[slot], true));
    }
    place(sheet, 0, 11, SpriteArt::panel());
    sheet.set(638, 0, SpriteArt::kEmpty);
    return sheet;
}

}  // namespace

bool writePictures(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "mkassets: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    const Raster sheet = drawSheet();
    return GifWriter::write(folder + "/tvk4_zorpwack.gif", sheet) &&
           GifWriter::write(folder + "/marbo_zorpwack.gif", NightSheet::from(sheet)) &&
           GifWriter::write(folder + "/marbo_zorpfond.gif", Ground::draw());
}
