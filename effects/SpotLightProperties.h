#pragma once

/// The shader property ids the spot-light visuals write, looked up once (per-frame code uses ids).
struct SpotLightProperties {
    // One light's own values, on its cone and bulb materials.
    int position, direction, color, intensity, minDistance, maxDistance, coneCos, penumbraCos;
    // Every light of a manager, on the materials it lights.
    int positions, directions, coneCoses, penumbraCoses, colors, intensities, minDistances, maxDistances, isDead, count;

    static const SpotLightProperties& Get();
};
