#include "Pictures.h"

#include <cstdio>
#include <filesystem>

#include "GifWriter.h"
#include "Ground.h"
#include "NightSheet.h"
#include "SpriteArt.h"
#include "video/SpriteTable.h"

namespace {

// Places a picture in the cell of sprite `sprite` of the game's table.
void place(Raster& sheet, uint32_t sprite, const Raster& picture)
{
    const SpriteCell& cell = kSheetCells[sprite];
    sheet.blit(picture, cell.x * kSpriteCellSize, cell.y * kSpriteCellSize, -1);
}

Raster drawSheet()
{
    using H = SpriteArt::Heading;
    using C = SpriteArt::Corpse;
    using I = SpriteArt::Icon;
    // Every cell no sprite uses, and every empty pixel of a sprite, holds
    // the key colour; the key pixel itself sits in cell (19, 0).
    Raster sheet(640, 480, SpriteArt::kEmpty);

    for (int step = 0; step < 2; ++step) {
        place(sheet, step, SpriteArt::zorp(H::Down, step));
        place(sheet, kSpriteWalkRight + step, SpriteArt::zorp(H::Right, step));
        place(sheet, kSpriteWalkLeft + step, SpriteArt::zorp(H::Left, step));
        place(sheet, kSpriteWalkDown + step, SpriteArt::zorp(H::Down, step));
        place(sheet, kSpriteWalkUp + step, SpriteArt::zorp(H::Up, step));
        place(sheet, kSpriteZapped + step, SpriteArt::zapped(step));
        place(sheet, kSpriteRoller + step, SpriteArt::roller(step));
    }
    place(sheet, kSpriteCorpse + kCorpseBurnt, SpriteArt::corpse(C::Burnt));
    place(sheet, kSpriteFireMark, SpriteArt::pointerMark());
    place(sheet, kSpriteCorpse + kCorpseShot, SpriteArt::corpse(C::Shot));
    place(sheet, kSpriteCorpse + kCorpseBlownUp, SpriteArt::corpse(C::BlownUp));
    place(sheet, kSpriteCorpse + kCorpseRunOver, SpriteArt::corpse(C::RunOver));

    // Weapon icons, plain and chosen; slot 7 is never chosen. Slot 5's plain
    // icon is also the marker planted on the playfield.
    const I icons[] = {I::Rifle, I::AutoRifle, I::Dynamite, I::Electrocution, I::Roller, I::Marker, I::Bomb};
    for (uint32_t slot = 0; slot < 7; ++slot) {
        place(sheet, kSpriteIcon + slot, SpriteArt::icon(icons[slot], false));
        place(sheet, kSpriteIconChosen + slot, SpriteArt::icon(icons[slot], true));
    }
    place(sheet, kSpriteMarker, SpriteArt::marker());
    place(sheet, kSpriteIconExit, SpriteArt::icon(I::Exit, false));
    place(sheet, kSpritePanel, SpriteArt::panel());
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
