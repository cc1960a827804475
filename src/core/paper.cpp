/*
 * Keeps a fixed table of paper sizes in portrait millimetres and looks entries up by code with a
 * linear scan.
 */
#include "paper.h"

#include <array>

namespace paper {

namespace {

const std::array<Info, 6> kPapers{{
    {kA4, "A4", {210.0, 297.0}, QPageSize::A4},
    {kA3, "A3", {297.0, 420.0}, QPageSize::A3},
    {kA5, "A5", {148.0, 210.0}, QPageSize::A5},
    {kLetter, "Letter", {215.9, 279.4}, QPageSize::Letter},
    {kLegal, "Legal", {215.9, 355.6}, QPageSize::Legal},
    {kCustom, "Özel", QSizeF(), QPageSize::Custom},
}};

} // namespace

std::span<const Info> papers()
{
    return kPapers;
}

// The pointer refers to the static table, so callers do not own it.
const Info *find(int code)
{
    for (const Info &info : kPapers)
        if (info.code == code)
            return &info;
    return nullptr;
}

// An unknown code and kCustom both give an invalid size.
QSizeF portraitSize(int code)
{
    const Info *info = find(code);
    return info ? info->portraitMm : QSizeF();
}

} // namespace paper
