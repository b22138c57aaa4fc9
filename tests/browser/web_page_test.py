#!/usr/bin/python3
"""The remote page in a real browser: Debian's chromium, headless, driven by selenium.

For each language (Spanish, then English by the browser's Accept-Language) the test
starts the virtual encoder and the real program with its web page on a free loopback
port and a password set by `vexa-rds --set-web-password`, logs in, sees the link and
the PS and RT on the encoder, changes the RT in static mode (confirming in the page),
and sees the encoder's new RT on the page. With VEXA_WEB_SCREENSHOT_DIR set it keeps
pictures of the page at a desktop and a phone width there.

Exit status 77 (skipped) without chromium, its driver or selenium.
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
PASSWORD = "clave de la emisora"
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync",
                  "--disable-dev-shm-usage", "--hide-scrollbars", "--no-proxy-server"]

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support import expected_conditions as EC
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("skipped: python3-selenium is not installed")
    sys.exit(SKIP)

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
DRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
if not (os.access(CHROMIUM, os.X_OK) and os.access(DRIVER, os.X_OK)):
    print("skipped: chromium or chromium-driver is not installed")
    sys.exit(SKIP)

BIN = os.environ.get("VEXA_BIN_DIR", "")
if not os.access(os.path.join(BIN, "vexa-rds"), os.X_OK) and "--screenshots" not in sys.argv:
    print("VEXA_BIN_DIR names no build")
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Station:
    """The virtual encoder and the program, in a folder of their own."""

    def __init__(self, folder):
        self.folder = folder
        self.port = free_port()
        self.tty = os.path.join(folder, "encoder-tty")
        self.traffic = os.path.join(folder, "traffic.log")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=folder,
                   LC_ALL="C.UTF-8", LANGUAGE="")
        env.pop("JOURNAL_STREAM", None)
        self.env = env
        self.encoder = subprocess.Popen(
            [os.path.join(BIN, "rds-encoder-emulator"), "--link", self.tty, "--traffic",
             self.traffic, "--state", os.path.join(folder, "state.ini")],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        for _ in range(50):
            if os.path.exists(self.tty):
                break
            time.sleep(0.1)
        self.ini = os.path.join(folder, "vexa-rds.ini")
        with open(self.ini, "w", encoding="ascii") as f:
            f.write(f"[ComPort]\r\nPort={self.tty}\r\n[General]\r\nConnected=1\r\n"
                    f"[Web]\r\nEnabled=1\r\nPort={self.port}\r\n")
        program = os.path.join(BIN, "vexa-rds")
        done = subprocess.run([program, "--config", self.ini, "--set-web-password"],
                              input=PASSWORD + "\n", text=True, env=env, capture_output=True,
                              timeout=30)
        assert done.returncode == 0, done.stderr
        self.program = subprocess.Popen([program, "--config", self.ini], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while time.time() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.5).close()
                return
            except OSError:
                time.sleep(0.2)
        raise AssertionError("the page never listened")

    def commands(self):
        with open(self.traffic, encoding="latin-1") as f:
            return [line.split(" > ", 1)[1].rstrip("\n") for line in f if " > " in line]

    def close(self):
        for p in (self.program, self.encoder):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


def browser(languages, folder):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in CHROMIUM_FLAGS:
        options.add_argument(flag)
    options.add_argument(f"--user-data-dir={folder}")
    options.add_argument(f"--lang={languages.split(',')[0]}")
    options.add_experimental_option("prefs", {"intl.accept_languages": languages})
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    driver.set_page_load_timeout(20)
    driver.set_window_size(1280, 1000)
    return driver


def whole_page(driver, width, path):
    """A picture of the whole page at `width` pixels, from its top."""
    driver.set_window_size(width, 900)
    driver.execute_script("window.scrollTo(0, 0)")
    height = driver.execute_script("return document.documentElement.scrollHeight")
    driver.set_window_size(width, min(height + 140, 6000))
    time.sleep(0.4)
    driver.save_screenshot(path)


def text_of(driver, element_id):
    return driver.find_element(By.ID, element_id).text


def run(language, words, shots):
    """One language: `words` are texts the page must show in it."""
    with tempfile.TemporaryDirectory() as folder:
        station = Station(folder)
        driver = None
        try:
            driver = browser(language, os.path.join(folder, "chromium"))
            wait = WebDriverWait(driver, 20)
            driver.get(f"http://127.0.0.1:{station.port}/")
            wait.until(EC.visibility_of_element_located((By.ID, "login-user")))
            assert driver.find_element(By.TAG_NAME, "html").get_attribute("lang") == words["lang"]
            assert text_of(driver, "login-title") == words["login"], text_of(driver, "login-title")
            if shots:
                driver.save_screenshot(os.path.join(shots, "web-login.png"))

            # A wrong password first: the page says so and stays on its login.
            driver.find_element(By.ID, "login-user").send_keys("admin")
            driver.find_element(By.ID, "login-password").send_keys("no es")
            driver.find_element(By.CSS_SELECTOR, "#login-form button").click()
            wait.until(lambda d: text_of(d, "login-error") == words["wrong"])
            driver.find_element(By.ID, "login-password").send_keys(PASSWORD)
            driver.find_element(By.CSS_SELECTOR, "#login-form button").click()

            # The link and what the encoder holds, pushed within the second.
            wait.until(lambda d: text_of(d, "badge") == words["connected"])
            wait.until(lambda d: text_of(d, "enc-ps").strip() == "VEXA RDS")
            assert text_of(driver, "link-answers") == words["answers"]

            # The RT in static mode, through the page's form and its confirmation.
            rt = words["rt"]
            driver.find_element(By.CSS_SELECTOR, "input[name=mode][value=static]").click()
            field = driver.find_element(By.ID, "text-rt")
            field.clear()
            field.send_keys(rt.lower())
            driver.find_element(By.CSS_SELECTOR, "#text-form button[type=submit]").click()
            dialog = wait.until(EC.visibility_of_element_located((By.ID, "confirm")))
            assert words["confirm"] in dialog.text, dialog.text
            dialog.find_element(By.CSS_SELECTOR, "button[value=yes]").click()
            wait.until(lambda d: text_of(d, "enc-rt").strip() == rt)
            assert any(c.startswith("TEXT=" + rt) for c in station.commands()), station.commands()

            if shots:
                whole_page(driver, 1280, os.path.join(shots, "web-desktop.png"))
                whole_page(driver, 390, os.path.join(shots, "web-phone.png"))
            print(f"{language}: logged in, saw the link and the encoder, wrote the RT")
        finally:
            if driver is not None:
                driver.quit()
            station.close()


def pictures(url, password, folder):
    """Logs in to a running copy's page and keeps pictures of it in both languages."""
    for language, tag in (("es-ES,es", "es"), ("en-US,en", "en")):
        os.makedirs(os.path.join(folder, tag), exist_ok=True)
        with tempfile.TemporaryDirectory() as profile:
            driver = browser(language, profile)
            try:
                wait = WebDriverWait(driver, 20)
                driver.get(url)
                wait.until(EC.visibility_of_element_located((By.ID, "login-user")))
                driver.find_element(By.ID, "login-user").send_keys("admin")
                driver.find_element(By.ID, "login-password").send_keys(password)
                driver.find_element(By.CSS_SELECTOR, "#login-form button").click()
                wait.until(EC.visibility_of_element_located((By.ID, "app")))
                wait.until(lambda d: text_of(d, "badge") != "")
                time.sleep(1)
                whole_page(driver, 1280, os.path.join(folder, tag, "web-desktop.png"))
                whole_page(driver, 390, os.path.join(folder, tag, "web-phone.png"))
            finally:
                driver.quit()


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--screenshots":
        pictures(sys.argv[2], sys.argv[3], sys.argv[4])
        return
    shots = os.environ.get("VEXA_WEB_SCREENSHOT_DIR", "")
    cases = [
        ("es-ES,es", {"lang": "es", "login": "Iniciar sesión", "wrong": "Usuario o contraseña incorrectos.",
                      "connected": "Conectado", "answers": "El codificador responde",
                      "confirm": "¿Desea guardar los cambios", "rt": "DESDE EL NAVEGADOR"}),
        ("en-US,en", {"lang": "en", "login": "Sign in", "wrong": "Wrong user or password.",
                      "connected": "Connected", "answers": "The encoder answers",
                      "confirm": "Save the changes", "rt": "FROM THE BROWSER"}),
    ]
    for language, words in cases:
        folder = ""
        if shots:
            folder = os.path.join(shots, words["lang"])
            os.makedirs(folder, exist_ok=True)
        run(language, words, folder)


if __name__ == "__main__":
    main()
