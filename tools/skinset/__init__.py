"""The skins that ship with Kablam, one module each.

To ship another skin, write a module here with a function that returns a
`skinkit.Skin`, and add it to SKINS. The first entry is the default.
"""

from skinset import bomb, bubble, confetti, leaves, rocket, sparkle, splash

SKINS = {
    "Bomb": bomb.make_bomb,
    "Rocket": rocket.make_rocket,
    "Bubble": bubble.make_bubble,
    "Leaves": leaves.make_leaves,
    "Sparkle": sparkle.make_sparkle,
    "Splash": splash.make_splash,
    "Confetti": confetti.make_confetti,
}
