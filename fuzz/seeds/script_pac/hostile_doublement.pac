function FindProxyForURL(url, host) {
  for (;;) { try { var s = 'ab'; for (;;) s += s; } catch (e) {} }
}
