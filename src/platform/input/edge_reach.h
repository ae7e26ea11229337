#pragma once

// What a touch in the window's edges reaches while the child cannot see it.
//
// A scene with a fixed view (the camera rule) shows it fitted into the window; a wider or a
// taller window shows edges around it, where only the bleed is painted: every other sprite
// and the UI are clipped to the view. A touch in the edges still reaches colliders and UI
// buttons there (a collider larger than its art, beside the view's edge, must answer), so a
// touchable thing waiting there unseen is a trap: a tap on it counts before the child has
// seen it (an item takes its rest place there, a choice runs at scene start).
//
// Plan: for every enabled collider on an active object and every UI button that takes a
// press, take its rectangle in window pixels. It is a finding when that rectangle reaches
// into the window outside the view while nothing of its object is seen in the view: for a
// collider, no sprite of its object or of the object's children drawn there (not a bleed
// sprite, not wholly transparent; a sprite drawn over the whole window is seen in the edges
// too); for a button, no part of its image.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/module.h"
#include "platform/render/camera.h"

namespace rt {

class GameObject;

struct EdgeReach {
    const GameObject* object = nullptr;
    bool button = false;  // a UI button, else a collider
    PixelRect reach;      // what of it lies in the window, in window pixels
};

// Every touchable thing that reaches into the window's edges unseen, now. Nothing where the
// view fills the window.
std::vector<EdgeReach> findEdgeReaches(Engine& engine);

// "Catcher: its collider reaches the window's left edge at x -12.4 to -9.0, y 4.5 to 5.0
// (the view: x -8.9 to 8.9, y -5.0 to 5.0), where nothing of it is seen"
std::string describe(Engine& engine, const EdgeReach& reach);

// Runs findEdgeReaches() at the end of every frame, as the next frame's touches will find
// the scene, and logs an error for each thing that waits there: found in the same place at
// the ends of two frames in a row while the game runs. A tray sliding through the edges on
// its way in or out is not waiting (it is there for a moment, and the kit does not let a
// moving item take its rest place), and while the game is paused nothing moves nor answers
// a tap. Each thing is reported once per scene.
class EdgeCheck final : public Module {
  public:
    explicit EdgeCheck(Engine& engine) : engine_(engine) {}
    void beforeFree() override;
    void sceneLoaded() override {
        reported_.clear();
        last_.clear();
    }
    // Findings logged since the start.
    int findings() const { return findings_; }

  private:
    struct Seen {
        std::uint64_t key;  // the object's handle
        PixelRect reach;
    };
    Engine& engine_;
    std::vector<Seen> last_;               // what the last running frame found
    std::vector<std::uint64_t> reported_;  // objects reported in this scene
    int findings_ = 0;
};

}  // namespace rt
