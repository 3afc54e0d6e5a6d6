"""The skins that ship with Kablam, one module each.

To ship another skin, write a module here with a function that returns a
`skinkit.Skin`, and add it to SKINS. The first entry is the default.
"""

from skinset import bomb

SKINS = {
    "Bomb": bomb.make_bomb,
}
