"use strict";
// Says that the last try failed (the server sends the browser back with ?failed=1).
if (new URLSearchParams(location.search).has("failed")) document.getElementById("failed").hidden = false;
