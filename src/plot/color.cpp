// placeholder until the drawing facility lands
