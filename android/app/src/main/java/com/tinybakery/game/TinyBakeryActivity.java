package com.tinybakery.game;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity. SDL's activity owns the surface and turns Android's lifecycle, touch
 * and keys into SDL events; this one only names the native libraries to load, in order: the
 * C++ runtime, SDL, OpenAL Soft and the game ("main", whose SDL_main SDL then calls).
 */
public class TinyBakeryActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "openal", "main"};
    }
}
