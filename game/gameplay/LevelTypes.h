#pragma once
// The game's level layer: the objects a level places along its track (finish and score lines,
// throwers, pullers, water, the boat, the runner's animation) and its look (palettes, the sky's
// colour controller, the props' motions, the camera's depth switch), registered by name for scenes,
// templates and assets. Registering again does nothing.

void RegisterLevelTypes();
