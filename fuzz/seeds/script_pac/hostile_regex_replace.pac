function FindProxyForURL(url, host) {
  return ('a'.repeat(40) + 'b').replace(/(a|a)*c/g, 'x').length > 0 ? 'DIRECT' : 'PROXY p:1';
}
