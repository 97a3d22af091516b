"use strict";
// What every page of the web view shares. Received frames come from anyone on the air:
// their text reaches the page only as text (textContent, never as markup), and nothing
// of it becomes an attribute, a link or a script.

const qw = {};

// An element with a class and text: the one way pages make their elements.
qw.el = function (tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined && text !== null) e.textContent = String(text);
  return e;
};

qw.status = function (text) {
  document.getElementById("status").textContent = text;
};

// A JSON answer of the server, or null with the status shown.
qw.api = async function (path) {
  try {
    const response = await fetch(path, { credentials: "same-origin" });
    if (response.status === 401) { location.href = "/login"; return null; }
    if (!response.ok) { qw.status(path + ": " + response.status); return null; }
    return await response.json();
  } catch (e) {
    qw.status("the monitor cannot be reached");
    return null;
  }
};

// The live stream: JSON messages with a sequence number. A socket that drops comes back
// and asks from where it stopped, so that nothing is missed while the ring or the store
// still holds it; what is gone beyond that is told by a "missed" message.
qw.Live = class {
  constructor(onMessage) {
    this.onMessage = onMessage;
    this.next = 0;
    this.missed = 0;
    this.delay = 500;
    this.open();
  }
  open() {
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    const since = this.next > 0 ? "?since=" + this.next : "";
    this.socket = new WebSocket(scheme + location.host + "/live" + since);
    this.socket.onopen = () => { this.delay = 500; qw.status("live"); };
    this.socket.onmessage = (m) => {
      let message;
      try { message = JSON.parse(m.data); } catch (e) { return; }
      if (message.missed !== undefined) {
        this.missed += message.missed;
        this.next = message.next;
        qw.status("live, " + this.missed + " missed");
        return;
      }
      if (typeof message.seq === "number") this.next = message.seq + 1;
      this.onMessage(message);
    };
    this.socket.onclose = () => {
      qw.status("connection lost, trying again");
      setTimeout(() => this.open(), this.delay);
      this.delay = Math.min(this.delay * 2, 10000);
    };
  }
};

// Table rows from objects: `columns` as [title, function of the row giving its text].
qw.table = function (rows, columns) {
  const table = qw.el("table");
  const head = table.createTHead().insertRow();
  let sortBy = -1, ascending = true;
  const body = table.createTBody();
  const draw = () => {
    body.textContent = "";
    const sorted = rows.slice();
    if (sortBy >= 0) {
      const key = columns[sortBy][1];
      sorted.sort((a, b) => {
        const x = key(a), y = key(b);
        const c = typeof x === "number" && typeof y === "number" ? x - y : String(x).localeCompare(String(y));
        return ascending ? c : -c;
      });
    }
    for (const row of sorted) {
      const tr = body.insertRow();
      for (const [, text] of columns) tr.insertCell().textContent = String(text(row) ?? "");
    }
  };
  columns.forEach(([title], i) => {
    const th = qw.el("th", "", title);
    th.addEventListener("click", () => { ascending = sortBy === i ? !ascending : true; sortBy = i; draw(); });
    head.appendChild(th);
  });
  draw();
  const wrap = qw.el("div", "scroll");
  wrap.appendChild(table);
  return wrap;
};

for (const a of document.querySelectorAll("header nav a"))
  if (a.dataset.page === document.body.dataset.page) a.classList.add("current");
