// The ground behind everything: a dark vertical gradient, a brushed-metal
// texture of faint stripes, and the panel that carries the meter.
#include "TarnVUUI.hpp"

#include "DisplayRules.hpp"

START_NAMESPACE_DISTRHO

void TarnVUUI::drawBackground()
{
    beginPath();
    rect(0.0f, 0.0f, 1000.0f, 640.0f);
    fillPaint(linearGradient(0.0f, 0.0f, 0.0f, 640.0f, Color(28, 28, 32), Color(12, 12, 14)));
    fill();

    float x = 0.0f;
    for (int32_t i = 0; i < tarnvu::display::kStripeCount; ++i)
    {
        beginPath();
        rect(x, 0.0f, 1.4f, 640.0f);
        fillColor(Color(255, 250, 240, tarnvu::display::stripeAlpha(x)));
        fill();
        x += tarnvu::display::kStripeStep;
    }

    beginPath();
    roundedRect(20.0f, 18.0f, 960.0f, 604.0f, 6.0f);
    fillColor(Color(15, 15, 17));
    fill();
    strokeColor(Color(4, 4, 5));
    strokeWidth(1.0f);
    stroke();
}

END_NAMESPACE_DISTRHO
