#pragma once
// Smooth two-dimensional gradient noise for flickers and wobbles.
namespace engine {

// Perlin noise at (x, y), about 0.5 on average and mostly within 0..1 (it may
// stray a little outside); equal inputs give equal outputs on every run.
float perlin_noise(float x, float y);

}  // namespace engine
