#pragma once

/// Makes the manual and the pictures (":world.svg" and so on) available. Every t_dialog calls it;
/// calling it again does no harm.
void initResources();
