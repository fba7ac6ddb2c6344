#pragma once

#include <QRgb>

#include <array>
#include <cstdint>

// The template's 20 colours, numbered in the order the picture first shows them
// (top row first, left to right): the editor builds its colour table in that order,
// so these numbers are also the table indexes it finds.
enum class Ink : std::uint8_t {
    Black,       // background, outlines
    DomeDeep,    // dome glass: darkest, around the vehicle
    DomeSoft,    // dome glass: rim glow
    DomeBright,  // dome glass: fresnel band
    DomeDim,     // dome glass: between the deep glass and the rim glow
    DomeGlint,   // dome reflections
    BodyDark,    // car body shadow: recoloured as colour 3
    BodyMid,     // car body side: recoloured as colour 2
    BodyLight,   // car body main colour: recoloured as colour 1
    White,       // highlights, lights
    GreyLight,   // glass, rims, small parts
    GreyMid,     // tyres, tracks, metal
    GreyDark,    // rubber, deep parts
    BaseTop,     // turntable: top face
    BaseGroove,  // turntable: groove and the vehicle's shadow
    BaseLip,     // turntable: lit front edge
    BaseRim,     // turntable: side, lit part
    BaseGlint,   // turntable: side, specular streak
    BaseShadow,  // turntable: side, darkest part and bottom edge
    BaseRimDark, // turntable: side, turning away from the light
    Clear = 0xFF // nothing painted yet (layers only)
};

constexpr int InkCount = 20;

constexpr std::array<QRgb, InkCount> InkRgb{
    qRgb(0, 0, 0),       qRgb(0, 0, 32),   qRgb(0, 0, 106),  qRgb(0, 0, 148), qRgb(0, 0, 74),
    qRgb(0, 0, 189),     qRgb(0, 32, 0),   qRgb(0, 106, 0),  qRgb(0, 189, 0), qRgb(255, 255, 255),
    qRgb(189, 189, 189), qRgb(74, 74, 74), qRgb(32, 32, 32), qRgb(189, 0, 0), qRgb(148, 0, 0),
    qRgb(222, 0, 0),     qRgb(106, 0, 0),  qRgb(255, 0, 0),  qRgb(32, 0, 0),  qRgb(74, 0, 0),
};

constexpr QRgb rgbOf(Ink ink)
{
    return InkRgb[static_cast<std::size_t>(ink)];
}

// The three recolourable body greens.
constexpr bool isBodyInk(Ink ink)
{
    return ink == Ink::BodyDark || ink == Ink::BodyMid || ink == Ink::BodyLight;
}
