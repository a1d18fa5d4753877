// Drives the game by touch for a publishing autopilot (?autoplay=touch): reads what it
// wants each moment and delivers it as a player's fingers, through Chromium's touch
// input: one finger on the stick (or one on each held pedal), and a quick tap by another
// finger on each button it would press. The game never moves its own axes.
'use strict';

// The game's hooks (app/page_hooks_web.cpp), read in one go.
const readState = () => {
  const a = (w) => Module._errand_page_autopilot(w);
  const c = (which) => [0, 1, 2, 3].map((w) => Module._errand_page_control(which, w));
  const r = document.getElementById('canvas').getBoundingClientRect();
  return {
    decisions: a(0), steer: a(1), throttle: a(2), presses: a(3), press: [a(4), a(5)],
    controls: [0, 1, 2, 3, 4].map(c), canvas: [r.left, r.top, r.width, r.height],
  };
};

const STICK = 0;
const PADS = { left: 1, right: 2, brake: 3, gas: 4 };
const TAP_FINGER = 20;

class TouchDriver {
  // `cdp` a CDP session of `page`; `controls` 'stick' or 'pedals'.
  constructor(page, cdp, controls) {
    this.page = page;
    this.cdp = cdp;
    this.controls = controls;
    this.fingers = new Map();  // id -> [x, y], the fingers down
    this.presses = 0;
    this.taps = 0;
    this.decisions = 0;
    this.tapSerial = 0;
  }

  // CSS pixels of a point given as fractions of the canvas.
  static point(canvas, fx, fy) { return [canvas[0] + fx * canvas[2], canvas[1] + fy * canvas[3]]; }

  // Chromium takes touchStart and touchMove with every finger down after the event, and
  // touchEnd with the fingers that lift.
  async send(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 5, radiusY: 5, force: 1 })),
    });
  }
  down() { return [...this.fingers].map(([id, [x, y]]) => [x, y, id]); }
  async press(id, at) {
    this.fingers.set(id, at);
    await this.send('touchStart', this.down());
  }
  async move(id, at) {
    const was = this.fingers.get(id);
    if (was && was[0] === at[0] && was[1] === at[1]) return;
    this.fingers.set(id, at);
    await this.send('touchMove', this.down());
  }
  async lift(id) {
    const at = this.fingers.get(id);
    if (!at) return;
    this.fingers.delete(id);
    await this.send('touchEnd', [[at[0], at[1], id]]);
  }

  // The stick: a thumb put down on it and dragged full out the way of the keys (both
  // keys at once: diagonally, the stick reading the same length); both keys off, the
  // thumb lifts, which brakes as a zero throttle does.
  async stick(s) {
    const [left, top, width, height] = s.controls[STICK];
    if (left < 0) return;
    const centre = TouchDriver.point(s.canvas, left + width / 2, top + height / 2);
    const radius = Math.min(width * s.canvas[2], height * s.canvas[3]) / 2;
    if (s.steer === 0 && s.throttle === 0) return this.lift(1);
    const length = Math.hypot(s.steer, s.throttle);
    const to = [centre[0] + s.steer / length * radius, centre[1] - s.throttle / length * radius];
    if (!this.fingers.has(1)) {
      await this.press(1, centre);
      await this.waitFrames(1);
    }
    await this.move(1, to);
  }

  // The pedals: a finger on each pad the keys hold, lifted from the others.
  async pedals(s) {
    const want = new Set();
    if (s.steer < 0) want.add('left');
    if (s.steer > 0) want.add('right');
    if (s.throttle > 0) want.add('gas');
    if (s.throttle < 0) want.add('brake');
    for (const [name, which] of Object.entries(PADS)) {
      const id = 10 + which;
      if (!want.has(name)) {
        await this.lift(id);
        continue;
      }
      if (this.fingers.has(id)) continue;
      const [left, top, width, height] = s.controls[which];
      if (left < 0) continue;
      await this.press(id, TouchDriver.point(s.canvas, left + width / 2, top + height / 2));
    }
  }

  waitFrames(n) {
    return this.page.evaluate((n) => new Promise((done) => {
      const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), n);
  }

  // One look at the game and the touches it asks for; call it once a frame or so.
  async step() {
    const s = await this.page.evaluate(readState);
    if (s.presses > this.presses) {
      // A tap by a finger of its own, the driving fingers staying down.
      this.presses = s.presses;
      const id = TAP_FINGER + (this.tapSerial++ % 5);
      await this.press(id, TouchDriver.point(s.canvas, s.press[0], s.press[1]));
      await this.waitFrames(2);
      await this.lift(id);
      ++this.taps;
    }
    this.decisions = s.decisions;
    if (this.controls === 'pedals') await this.pedals(s);
    else await this.stick(s);
  }

  // Steps until `done()` is true, once an animation frame.
  async run(done) {
    while (!done()) {
      await this.step();
      await this.waitFrames(1);
    }
    for (const id of [...this.fingers.keys()]) await this.lift(id);
  }
}

module.exports = { TouchDriver };
