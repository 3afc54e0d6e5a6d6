"""Hostile settings and skin files end to end: a Volume far outside its
range, an ImageSize and skin values that multiply into huge windows, and a
40 MB config.ini in a skin folder that no button uses. Kablam answers its
menu, keeps its effect windows within the screen, and ends when asked."""

import os

import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here
from test_tray import TrayTestCase, framed_skin

# Long enough for a loaded machine; the faults this guards against took
# hours, or ended the program.
ANSWER_TIMEOUT = 30


class HostileInput(TrayTestCase):

    def setUp(self):
        super().setUp()
        self.stage.add_skin(framed_skin("Bomb", (40, 30), (0, 0, 0), (250, 200, 0)))

    def test_a_volume_far_outside_its_range_still_lets_disable_and_exit_answer(self):
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb", "Volume": "2000000000"})
        # Disable fades the volume out and back: from 2000000000 that took
        # 20 million steps of 5 ms.
        self.click_item("Disable")
        self.wait_for_setting("Disable", "1", timeout=ANSWER_TIMEOUT)
        self.click_item("Exit")
        self.assertEqual(self.kablam.wait(ANSWER_TIMEOUT), 0)

    def test_sizes_that_multiply_stay_within_the_virtual_screen(self):
        big = framed_skin("Big", (40, 30), (0, 0, 0), (40, 200, 250))
        big.config["IMAGE_DOWN"]["ImageScale"] = "1000"
        self.stage.add_skin(big)
        # 40 x 30 pixels at 1000 % of the skin and 100000 % of the user: the
        # image size is brought to 1000 %, and the 4000 x 3000 window that
        # gives shrinks to the desktop's larger side, keeping its shape.
        self.start_kablam({"SkinL": "Big", "SkinR": "Big", "ImageSize": "100000"})
        self.assertEqual(self.press_effect().size, (e2e.DESKTOP_SIZE[0], e2e.DESKTOP_SIZE[0] * 3 // 4))
        self.assertTrue(self.desktop.is_running(self.kablam.pid))

    def test_a_40_mb_config_in_an_unused_skin_folder_leaves_the_menu_working(self):
        folder = self.stage.path("skin", "Huge")
        os.makedirs(folder)
        with open(os.path.join(folder, "config.ini"), "wb") as out:
            out.write(b"[DATA]\r\nName=Huge\r\nForL=1\r\nForR=1\r\n")
            out.write(b"k=1\r\nj=2\r\n" * (4 * 1024 * 1024))
        self.assertGreaterEqual(os.path.getsize(os.path.join(folder, "config.ini")), 40 << 20)
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb"})

        # Every opening of the menu reads every skin folder's config.ini.
        for _ in range(2):
            items = self.read_menu()
            self.assertIn("Huge", [item["caption"] for item in items.values()])
        self.assertTrue(self.desktop.is_running(self.kablam.pid))
        self.click_item("Exit")
        self.assertEqual(self.kablam.wait(ANSWER_TIMEOUT), 0)


if __name__ == "__main__":
    e2e.main()
