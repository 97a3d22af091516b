"use strict";
// The Monitor page: the live frames as the terminal shows them (its lines in its
// colours), newest at the bottom; pause and go on; a filter; per frame the decoded
// layers as a tree beside the frame's bytes, which light up with the field under the
// pointer.

const kMaxFrames = 2000;
const main = document.getElementById("main");
const bar = qw.el("div", "toolbar");
const pause = qw.el("button", "", "Pause");
const filter = qw.el("input");
filter.type = "search";
filter.placeholder = "filter: text of the lines";
const count = qw.el("span", "notice");
bar.append(pause, filter, count);
const frames = qw.el("div");
frames.id = "frames";
const detail = qw.el("div", "detail");
main.append(bar, frames, detail);

let paused = false;
const held = [];
pause.addEventListener("click", () => {
  paused = !paused;
  pause.textContent = paused ? "Go on" : "Pause";
  if (!paused) { for (const m of held.splice(0)) show(m); }
  count.textContent = "";
});
filter.addEventListener("input", () => {
  for (const f of frames.children) f.hidden = !matches(f);
});

function matches(element) {
  const text = filter.value.trim().toUpperCase();
  return text === "" || element.textContent.toUpperCase().includes(text);
}

// One frame's lines: each a list of runs [attribute, text].
function frameElement(message) {
  const box = qw.el("div", "frame");
  for (const line of message.lines || []) {
    const row = qw.el("div");
    for (const [attr, text] of line) row.appendChild(qw.el("span", "f" + (attr & 15) + " b" + ((attr >> 4) & 7), text));
    if (line.length === 0) row.textContent = " ";
    box.appendChild(row);
  }
  box.addEventListener("click", () => showDetail(message));
  return box;
}

function show(message) {
  const atBottom = frames.scrollTop + frames.clientHeight >= frames.scrollHeight - 4;
  const element = frameElement(message);
  element.hidden = !matches(element);
  frames.appendChild(element);
  while (frames.children.length > kMaxFrames) frames.firstChild.remove();
  if (atBottom) frames.scrollTop = frames.scrollHeight;
}

new qw.Live((message) => {
  if (!message.frame && !message.malformed) return;
  if (paused) {
    held.push(message);
    if (held.length > kMaxFrames) held.shift();
    count.textContent = held.length + " waiting";
    return;
  }
  show(message);
});

// The detail view: the layers of the frame object as a tree, and the raw bytes; a
// field with a byte range ("at": [first, length] in the object) lights its bytes.
function showDetail(message) {
  detail.textContent = "";
  const object = message.frame || message.malformed || {};
  const tree = qw.el("div", "tree");
  const hex = qw.el("div", "hex");
  const bytes = hexBytes(object.raw || "");
  const cells = [];
  bytes.forEach((b, i) => {
    if (i % 16 === 0 && i > 0) hex.appendChild(document.createTextNode("\n"));
    const cell = qw.el("span", "", b + " ");
    cells.push(cell);
    hex.appendChild(cell);
  });
  const light = (range, on) => {
    if (!range) return;
    for (let i = range[0]; i < range[0] + range[1] && i < cells.length; ++i) cells[i].classList.toggle("lit", on);
  };
  tree.appendChild(branch("frame", object, light, ranges(object, bytes.length)));
  detail.append(tree, hex);
}

function hexBytes(text) {
  const out = [];
  for (let i = 0; i + 1 < text.length; i += 2) out.push(text.substr(i, 2).toUpperCase());
  return out;
}

// Where the AX.25 fields stand in the raw bytes: the addresses (7 bytes each), the
// control field, the PID and the information; the layers inside the information take
// its range.
function ranges(frame, length) {
  const r = {};
  const vias = Array.isArray(frame.via) ? frame.via.length : 0;
  r.dst = [0, 7];
  r.src = [7, 7];
  r.via = [14, 7 * vias];
  let at = 14 + 7 * vias;
  const control = frame.modulo128 && frame.type !== "UI" ? 2 : 1;
  r.type = [at, control];
  at += control;
  if (frame.pid !== undefined) { r.pid = [at, 1]; at += 1; }
  r.info = [at, Math.max(0, length - at)];
  return r;
}

function branch(name, value, light, range) {
  const li = qw.el("li");
  const label = qw.el("span", "field", typeof value === "object" && value !== null ? name : name + ": " + value);
  li.appendChild(label);
  const own = range && range[name] ? range[name] : range && range.info && typeof value === "object" ? range.info : null;
  label.addEventListener("mouseenter", () => light(own, true));
  label.addEventListener("mouseleave", () => light(own, false));
  if (typeof value === "object" && value !== null) {
    const ul = qw.el("ul");
    for (const [k, v] of Object.entries(value)) {
      if (name === "frame" && k === "raw") continue;
      ul.appendChild(branch(k, v, light, name === "frame" ? range : { info: own }));
    }
    li.appendChild(ul);
  }
  const root = qw.el("ul");
  root.appendChild(li);
  return name === "frame" ? root : li;
}
